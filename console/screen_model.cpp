/*
 * Models a terminal screen as one row-major vector of cells plus a cursor. write takes bytes in
 * any chunks, keeps an unfinished UTF-8 character in partialCharacter_ across calls, handles
 * control bytes itself and passes each whole character to put. put sizes the character with
 * cellWidth, attaches zero-width marks to the cell before, wraps when the character does not fit,
 * and stamps each cell with the running charactersPut_ count. lineFeed scrolls the grid up at the
 * bottom, and resize rebuilds the model around the old cells.
 */
#include "console/screen_model.h"

#include <algorithm>
#include <iterator>

#include "console/cell_widths.h"

namespace fizz {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr std::string_view replacementGlyph = "\xEF\xBF\xBD";

// Whether the code point lies in one of these sorted, separate ranges.
template <std::size_t N>
bool within(const CodepointRange (&ranges)[N], char32_t codepoint) {
    // upper_bound finds the first range starting above the point, so only the range before it can
    // hold it: with {10-20},{30-40}, 35 lands after the second and is inside it, while 25 lands on
    // the second and fails against 20.
    const auto after = std::upper_bound(std::begin(ranges), std::end(ranges), codepoint,
                                        [](char32_t point, const CodepointRange& range) { return point < range.first; });
    return after != std::begin(ranges) && codepoint <= std::prev(after)->last;
}

// How many bytes a UTF-8 character starting with this byte has; 0 if it cannot start one.
int sequenceLength(unsigned char lead) {
    // Continuation bytes, 0xC0, 0xC1 and 0xF5 up start no character and fall through to 0.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Expects one to four bytes, the lead first; write checks that the rest are continuation bytes
// before calling.
char32_t decodeCharacter(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    // The mask keeps the lead's payload bits for the length: "\xC3\xA9" gives 0xC3 & 0x1F = 3,
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects a value longer than needed, such as three bytes decoding to 0, as well as surrogates
    // and anything past U+10FFFF.
    if (value < smallest[sequence.size()] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return replacementCharacter;
    }
    return value;
}

namespace {

bool isBlank(const ScreenModel::Cell& cell) { return cell.glyph == " "; }

}  // namespace

int cellWidth(char32_t codepoint) {
    // Every character below the first range of either table takes one cell: the game's own
    // text, looked up for each character drawn, never needs the search.
    if (codepoint < std::min(zeroWidthCharacters[0].first, doubleWidthCharacters[0].first)) return 1;
    if (within(zeroWidthCharacters, codepoint)) return 0;
    if (within(doubleWidthCharacters, codepoint)) return 2;
    return 1;
}

// At least two columns, so a two-cell character always fits on one row.
ScreenModel::ScreenModel(int columns, int rows)
    : columns_(std::max(columns, 2)), rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

void ScreenModel::resize(int columns, int rows) {
    // The pending partial character is not copied, so bytes of a character split across a resize
    // are lost.
    ScreenModel resized(columns, rows);
    for (int row = 0; row < std::min(rows_, resized.rows_); ++row) {
        for (int column = 0; column < std::min(columns_, resized.columns_); ++column) {
            resized.at(column, row) = at(column, row);
        }
    }
    // A cursor held past the last column, or outside a smaller screen, moves onto the last column
    // or row.
    resized.cursor_ = {std::min(cursor_.column, resized.columns_ - 1), std::min(cursor_.row, resized.rows_ - 1)};
    resized.attribute_ = attribute_;
    resized.scrolled_ = scrolled_;
    resized.charactersPut_ = charactersPut_;
    *this = std::move(resized);
}

void ScreenModel::clear() {
    // Blanked cells keep only the background and reset written to 0.
    std::fill(cells_.begin(), cells_.end(), Cell{" ", blanked(attribute_)});
    cursor_ = {};
}

void ScreenModel::moveTo(int column, int row) {
    cursor_ = {std::clamp(column, 0, columns_ - 1), std::clamp(row, 0, rows_ - 1)};
}

void ScreenModel::write(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!partialCharacter_.empty()) {
            if (isContinuation(c)) {
                partialCharacter_.push_back(ch);
                // The lead byte gives the total length, for instance three bytes after 0xE2.
                const auto wanted = static_cast<std::size_t>(sequenceLength(static_cast<unsigned char>(partialCharacter_[0])));
                if (partialCharacter_.size() == wanted) {
                    const char32_t codepoint = decodeCharacter(partialCharacter_);
                    // A valid character keeps its own bytes as the glyph.
                    put(codepoint, codepoint == replacementCharacter ? replacementGlyph : std::string_view(partialCharacter_));
                    partialCharacter_.clear();
                }
                continue;
            }
            // Cut short by a byte that does not continue it.
            partialCharacter_.clear();
            // The interrupting byte is then handled below as a fresh byte, so an ASCII letter
            // after a broken sequence still prints.
            put(replacementCharacter, replacementGlyph);
        }
        if (c == '\n') {
            lineFeed();
            cursor_.column = 0;
        } else if (c == '\r') {
            cursor_.column = 0;
        } else if (c == '\t') {
            // Next multiple of 8, capped at the last column: column 13 goes to 16, and on 20
            // columns 17 goes to 19.
            cursor_.column = std::min((cursor_.column / 8 + 1) * 8, columns_ - 1);
        } else if (c == '\b') {
            // From the held position (column 80 of 80) this first counts as column 79, so the
            // cursor lands on 78.
            cursor_.column = std::max(std::min(cursor_.column, columns_ - 1) - 1, 0);
        } else if (c < 0x20 || c == 0x7F) {
            continue;  // takes no cell
        } else if (c < 0x80) {
            put(c, std::string_view(&ch, 1));
        } else if (sequenceLength(c) > 1) {
            partialCharacter_.push_back(ch);
        } else {
            put(replacementCharacter, replacementGlyph);
        }
    }
}

std::string ScreenModel::echoed(std::string_view typed) {
    std::string shown;
    for (const char ch : typed) {
        const auto c = static_cast<unsigned char>(ch);
        // Caret form flips bit 0x40: 0x03 shows as ^C, 0x7F as ^?, and a carriage return as ^M.
        if ((c < 0x20 || c == 0x7F) && ch != '\n' && ch != '\t') {
            shown.push_back('^');
            shown.push_back(static_cast<char>(c ^ 0x40));
        } else {
            shown.push_back(ch);
        }
    }
    return shown;
}

void ScreenModel::echo(std::string_view typed) { write(echoed(typed)); }

const ScreenModel::Cell& ScreenModel::cell(int column, int row) const {
    // Column must be below columns_ and row below rows_.
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

ScreenModel::Cell& ScreenModel::at(int column, int row) {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

std::string ScreenModel::rowText(int row) const {
    std::string text;
    std::size_t kept = 0;
    for (int column = 0; column < columns_; ++column) {
        const Cell& here = cell(column, row);
        text += here.glyph;
        // Only a printed glyph moves the cut point, so trailing spaces and empty right halves are
        // dropped.
        if (!isBlank(here) && !here.glyph.empty()) kept = text.size();
    }
    text.resize(kept);
    return text;
}

int ScreenModel::lowestRowWithText() const {
    for (int row = rows_ - 1; row >= 0; --row) {
        for (int column = 0; column < columns_; ++column) {
            if (!isBlank(cell(column, row))) return row;
        }
    }
    return -1;
}

void ScreenModel::put(char32_t codepoint, std::string_view glyph) {
    const int width = cellWidth(codepoint);
    if (width == 0) {
        // A combining mark joins the character before it.
        const int column = std::min(cursor_.column, columns_) - 1;
        if (column >= 0) {
            Cell* base = &at(column, cursor_.row);
            // If the cell before is the empty right half of a wide character, the mark joins its
            // left half.
            if (base->glyph.empty() && column > 0) base = &at(column - 1, cursor_.row);
            base->glyph.append(glyph);
            base->written = ++charactersPut_;
        }
        return;
    }
    // Held after the last column, or a wide character that does not fit: wrap first.
    if (cursor_.column + width > columns_) {
        cursor_.column = 0;
        lineFeed();
    }
    ++charactersPut_;
    at(cursor_.column, cursor_.row) = Cell{std::string(glyph), attribute_, charactersPut_};
    // Both halves share one stamp.
    if (width == 2) at(cursor_.column + 1, cursor_.row) = Cell{"", attribute_, charactersPut_};
    cursor_.column += width;
}

void ScreenModel::lineFeed() {
    if (cursor_.row + 1 < rows_) {
        ++cursor_.row;
        return;
    }
    // The top line goes; a new blank one, in the colours in force, comes in at the bottom.
    const auto width = static_cast<std::ptrdiff_t>(columns_);
    // Every row moves up one row width.
    std::move(cells_.begin() + width, cells_.end(), cells_.begin());
    std::fill(cells_.end() - width, cells_.end(), Cell{" ", blanked(attribute_)});
    ++scrolled_;
}

}  // namespace fizz
