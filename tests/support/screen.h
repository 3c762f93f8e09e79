#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fizz::testing {

// A terminal emulator of fixed size, fed with what the game sent. Line feeds are fed as
// carriage return + line feed, as the terminal driver delivers them. It is libvterm where
// that library is available, and a small terminal model of our own elsewhere.
class Screen {
public:
    explicit Screen(std::string_view bytes = {}, int rows = 25, int columns = 80);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void feed(std::string_view bytes);
    // The text of a row, without trailing blanks.
    std::string row(int row) const;
    std::vector<std::string> rows(int first, int count) const;
    // The console colour (0-15) of the character in this cell, or -1 for the default.
    int colorAt(int column, int row) const;
    // The console colour (0-15) of the cell's background, or -1 for the terminal's own.
    int backgroundAt(int column, int row) const;
    // The cursor as (column, row).
    std::pair<int, int> cursor() const;
    // The character in a cell: 0 for an empty one, continuationCell for the right half
    // of a wide character.
    static constexpr char32_t continuationCell = 0xFFFFFFFF;
    char32_t characterAt(int column, int row) const;

    // What the two emulators provide.
    class Emulator {
    public:
        virtual ~Emulator() = default;
        virtual void input(std::string_view bytes) = 0;
        virtual char characterAt(int column, int row) const = 0;
        virtual char32_t codepointAt(int column, int row) const = 0;
        // Terminal colour index 0-15 of the character, or -1 for the default colour.
        virtual int colorIndexAt(int column, int row) const = 0;
        virtual int backgroundIndexAt(int column, int row) const = 0;
        virtual std::pair<int, int> cursor() const = 0;
    };

private:
    std::unique_ptr<Emulator> emulator_;
    int rows_;
    int columns_;
};

std::unique_ptr<Screen::Emulator> makeEmulator(int rows, int columns);
// Whether that emulator reads UTF-8 (libvterm does; our own model takes bytes as cells).
bool emulatorReadsUtf8();

// Trailing blanks removed, as rows come back from Screen::row.
std::vector<std::string> trimmed(std::vector<std::string> lines);

}  // namespace fizz::testing
