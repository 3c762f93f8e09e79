#include "support/screen.h"

#include <vterm.h>

namespace fizz::testing {
namespace {

void appendUtf8(std::string& text, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else {
        text.push_back('?');
    }
}

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

Screen::Screen(std::string_view bytes, int rows, int columns)
    : terminal_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
    vterm_set_utf8(terminal_, 1);
    vterm_screen_reset(vterm_obtain_screen(terminal_), 1);
    feed(bytes);
}

Screen::~Screen() { vterm_free(terminal_); }

void Screen::feed(std::string_view bytes) {
    std::string translated;
    translated.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\n') translated.push_back('\r');
        translated.push_back(c);
    }
    vterm_input_write(terminal_, translated.data(), translated.size());
}

std::string Screen::row(int row) const {
    std::string text;
    VTermScreen* screen = vterm_obtain_screen(terminal_);
    for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
        appendUtf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
    }
    return trimRight(text);
}

std::vector<std::string> Screen::rows(int first, int count) const {
    std::vector<std::string> lines;
    for (int r = first; r < first + count && r < rows_; ++r) lines.push_back(row(r));
    return lines;
}

int Screen::colorAt(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(terminal_), VTermPos{row, column}, &cell);
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
    const int index = cell.fg.indexed.idx;
    // Terminal colour numbers keep red in bit 0 and blue in bit 2; the console the reverse.
    return (index & 8) | ((index & 1) ? 4 : 0) | (index & 2) | ((index & 4) ? 1 : 0);
}

std::pair<int, int> Screen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return {position.col, position.row};
}

std::vector<std::string> trimmed(std::vector<std::string> lines) {
    for (auto& line : lines) line = trimRight(line);
    return lines;
}

}  // namespace fizz::testing
