// The screen tests' terminal: libvterm.

#include <vterm.h>

#include "support/screen.h"

namespace fizz::testing {
namespace {

// Owns one VTerm, freed in the destructor; copying is deleted so that it is never freed twice.
class VTermEmulator final : public Screen::Emulator {
public:
    VTermEmulator(int rows, int columns) : terminal_(vterm_new(rows, columns)) {
        // In UTF-8 mode a character of several bytes fills one cell. The screen is reset before
        // any input so that it starts blank.
        vterm_set_utf8(terminal_, 1);
        vterm_screen_reset(vterm_obtain_screen(terminal_), 1);
    }
    ~VTermEmulator() override { vterm_free(terminal_); }
    VTermEmulator(const VTermEmulator&) = delete;
    VTermEmulator& operator=(const VTermEmulator&) = delete;

    void input(std::string_view bytes) override { vterm_input_write(terminal_, bytes.data(), bytes.size()); }

    char characterAt(int column, int row) const override {
        const VTermScreenCell cell = cellAt(column, row);
        // An empty cell reads as a blank, and anything beyond ASCII as '?', so row() text is
        // always single-byte; codepointAt gives the real character.
        if (cell.chars[0] == 0) return ' ';
        return cell.chars[0] < 0x80 ? static_cast<char>(cell.chars[0]) : '?';
    }

    char32_t codepointAt(int column, int row) const override { return cellAt(column, row).chars[0]; }

    int colorIndexAt(int column, int row) const override {
        const VTermScreenCell cell = cellAt(column, row);
        // Defaults report -1, and so do colours given as RGB rather than as a palette index.
        if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
        return cell.fg.indexed.idx;
    }

    int backgroundIndexAt(int column, int row) const override {
        const VTermScreenCell cell = cellAt(column, row);
        if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
        return cell.bg.indexed.idx;
    }

    std::pair<int, int> cursor() const override {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
        return {position.col, position.row};
    }

private:
    VTermScreenCell cellAt(int column, int row) const {
        VTermScreenCell cell{};
        // VTermPos takes the row first, the reverse of this interface's (column, row) order.
        vterm_screen_get_cell(vterm_obtain_screen(terminal_), VTermPos{row, column}, &cell);
        return cell;
    }

    VTerm* terminal_;
};

}  // namespace

std::unique_ptr<Screen::Emulator> makeEmulator(int rows, int columns) {
    return std::make_unique<VTermEmulator>(rows, columns);
}

// Bytes are decoded as UTF-8 because the constructor turns that mode on.
bool emulatorReadsUtf8() { return true; }

}  // namespace fizz::testing
