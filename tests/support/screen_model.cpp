// The screen tests' terminal where libvterm is not available (the Windows build): a small
// model of a terminal that knows what the game sends, and only that. Printable characters
// (with the last column's deferred wrap), carriage return, line feed, tab stops every 8
// columns, scrolling at the bottom, and the sequences CUP (H), CUU (A), CHA (G), ED (J),
// SGR (m) colours, save and restore (ESC 7, ESC 8); anything else is passed over. It
// knows bytes, not characters: a character of several bytes takes as many cells.

#include <algorithm>
#include <vector>

#include "support/screen.h"

namespace fizz::testing {
namespace {

// Holds the screen as one row-major vector of rows × columns cells, together with the cursor, the
// current colours and a pending-wrap flag. input walks the bytes once, and an escape hands over to
// escape(), which says where to go on from.
class TerminalModel final : public Screen::Emulator {
public:
    TerminalModel(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

    void input(std::string_view bytes) override {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            // escape() returns the index of the sequence's last byte, and the loop's ++i steps
            // past it. An ESC as the very last byte of the input is ignored.
            if (c == '\x1b' && i + 1 < bytes.size()) {
                i = escape(bytes, i + 1);
            } else if (c == '\r') {
                column_ = 0;
                pendingWrap_ = false;
            } else if (c == '\n') {
                lineFeed();
            } else if (c == '\t') {
                // Moves to the next multiple of 8: column 5 goes to 8, and column 75 on 80 columns
                // stops at 79.
                column_ = std::min((column_ / 8 + 1) * 8, columns_ - 1);
                pendingWrap_ = false;
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                print(c);
            }
        }
    }

    char characterAt(int column, int row) const override { return cell(column, row).character; }
    char32_t codepointAt(int column, int row) const override {
        // Converting through unsigned char keeps bytes above 0x7F positive. Empty cells hold ' ',
        // so this never returns 0.
        return static_cast<unsigned char>(cell(column, row).character);
    }
    int colorIndexAt(int column, int row) const override { return cell(column, row).color; }
    int backgroundIndexAt(int column, int row) const override { return cell(column, row).background; }
    std::pair<int, int> cursor() const override { return {column_, row_}; }

private:
    struct Cell {
        char character = ' ';
        int color = -1;
        int background = -1;
    };

    // Column and row must lie on the screen, since nothing checks them: (3, 2) on 80 columns is
    // index 163.
    Cell& cell(int column, int row) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    const Cell& cell(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

    void print(char c) {
        // Deferred wrap: a character in the last column leaves the cursor there, and only the next
        // printable byte moves to a new line. An 80-character line followed by CR LF therefore
        // leaves no blank line.
        if (pendingWrap_) {
            column_ = 0;
            lineFeed();
        }
        cell(column_, row_) = {c, color_, background_};
        if (column_ == columns_ - 1) {
            pendingWrap_ = true;
        } else {
            ++column_;
        }
    }

    void lineFeed() {
        pendingWrap_ = false;
        if (row_ < rows_ - 1) {
            ++row_;
            return;
        }
        // On the bottom row this drops the top row and appends a blank row in the current colours;
        // the cursor stays on the last row.
        cells_.erase(cells_.begin(), cells_.begin() + columns_);
        cells_.resize(static_cast<std::size_t>(rows_ * columns_), Cell{' ', color_, background_});
    }

    // Clears from the given cell to the end of the screen, in the current colours; the cursor does
    // not move.
    void erase(int fromColumn, int fromRow) {
        for (std::size_t i = static_cast<std::size_t>(fromRow * columns_ + fromColumn); i < cells_.size(); ++i) {
            cells_[i] = Cell{' ', color_, background_};
        }
    }

    // Handles the sequence after an escape at `at`; returns the index of its last byte.
    std::size_t escape(std::string_view bytes, std::size_t at) {
        // ESC 7 stores the cursor and colours for ESC 8. Before any save, ESC 8 goes to the top
        // left in default colours.
        if (bytes[at] == '7') {
            saved_ = Saved{column_, row_, color_, background_};
            return at;
        }
        if (bytes[at] == '8') {
            column_ = saved_.column;
            row_ = saved_.row;
            color_ = saved_.color;
            background_ = saved_.background;
            pendingWrap_ = false;
            return at;
        }
        // Any other escape uses up only the byte after ESC.
        if (bytes[at] != '[') return at;
        // Starts with one 0 so that a missing parameter reads as 0: "ESC[H" gives {0}, "ESC[5;10H"
        // gives {5, 10} and "ESC[;5H" gives {0, 5}.
        std::vector<int> numbers{0};
        bool privateMode = false;
        std::size_t i = at + 1;
        for (; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c >= '0' && c <= '9') {
                numbers.back() = numbers.back() * 10 + (c - '0');
            } else if (c == ';') {
                numbers.push_back(0);
            } else if (c == '?') {
                privateMode = true;
            } else {
                // Any byte other than a digit, ';' or '?' ends the sequence. Private sequences
                // such as "ESC[?25l" are consumed but have no effect.
                if (!privateMode) control(c, numbers);
                return i;
            }
        }
        // A sequence cut off by the end of the input returns bytes.size(), which ends input's
        // loop.
        return i;
    }

    void control(char final, const std::vector<int>& numbers) {
        const int first = numbers[0];
        // Every CSI sequence cancels a deferred wrap, even one that is ignored.
        pendingWrap_ = false;
        switch (final) {
            case 'H':
                // Parameters are 1-based, 0 counts as 1, and the result is clamped: "ESC[30;100H"
                // on 25 × 80 goes to row 24, column 79.
                row_ = std::clamp((first > 0 ? first : 1) - 1, 0, rows_ - 1);
                column_ = std::clamp((numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1) - 1, 0, columns_ - 1);
                break;
            case 'A':
                // Stops at the top row and never scrolls.
                row_ = std::max(row_ - (first > 0 ? first : 1), 0);
                break;
            case 'G':
                column_ = std::clamp((first > 0 ? first : 1) - 1, 0, columns_ - 1);
                break;
            case 'J':
                if (first == 2) {
                    erase(0, 0);
                } else {
                    erase(column_, row_);
                }
                break;
            case 'm':
                // Codes are applied in order, so "ESC[0;31m" resets and then sets red. "ESC[m"
                // parses as {0} and resets. Bright colours come only from 90-97 and 100-107: code
                // 91 gives 9.
                for (const int code : numbers) {
                    if (code == 0 || code == 39) color_ = -1;
                    if (code == 0 || code == 49) background_ = -1;
                    if (code >= 40 && code <= 47) background_ = code - 40;
                    if (code >= 100 && code <= 107) background_ = code - 100 + 8;
                    if (code >= 30 && code <= 37) color_ = code - 30;
                    if (code >= 90 && code <= 97) color_ = code - 90 + 8;
                }
                break;
            default:
                break;
        }
    }

    int rows_;
    int columns_;
    std::vector<Cell> cells_;
    int column_ = 0;
    int row_ = 0;
    int color_ = -1;
    int background_ = -1;
    bool pendingWrap_ = false;
    struct Saved {
        int column = 0;
        int row = 0;
        int color = -1;
        int background = -1;
    } saved_;
};

}  // namespace

std::unique_ptr<Screen::Emulator> makeEmulator(int rows, int columns) {
    return std::make_unique<TerminalModel>(rows, columns);
}

// Each byte takes a cell of its own, so a two-byte character fills two cells.
bool emulatorReadsUtf8() { return false; }

}  // namespace fizz::testing
