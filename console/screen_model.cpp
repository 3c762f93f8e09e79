#include "console/screen_model.h"

#include <algorithm>
#include <iterator>

namespace fizz {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr std::string_view replacementGlyph = "\xEF\xBF\xBD";

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range combiningMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

constexpr Range wideCharacters[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t codepoint) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [codepoint](const Range& range) { return codepoint >= range.first && codepoint <= range.last; });
}

// How many bytes a UTF-8 character starting with this byte has; 0 if it cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t decodeCharacter(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    char32_t value = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[sequence.size()] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return replacementCharacter;
    }
    return value;
}

namespace {

bool isBlank(const ScreenModel::Cell& cell) { return cell.glyph == " "; }

}  // namespace

int cellWidth(char32_t codepoint) {
    if (within(combiningMarks, codepoint)) return 0;
    if (within(wideCharacters, codepoint)) return 2;
    return 1;
}

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(std::max(columns, 2)), rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

void ScreenModel::resize(int columns, int rows) {
    ScreenModel resized(columns, rows);
    for (int row = 0; row < std::min(rows_, resized.rows_); ++row) {
        for (int column = 0; column < std::min(columns_, resized.columns_); ++column) {
            resized.at(column, row) = at(column, row);
        }
    }
    resized.cursor_ = {std::min(cursor_.column, resized.columns_ - 1), std::min(cursor_.row, resized.rows_ - 1)};
    resized.attribute_ = attribute_;
    resized.scrolled_ = scrolled_;
    resized.charactersPut_ = charactersPut_;
    *this = std::move(resized);
}

void ScreenModel::clear() {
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
                const auto wanted = static_cast<std::size_t>(sequenceLength(static_cast<unsigned char>(partialCharacter_[0])));
                if (partialCharacter_.size() == wanted) {
                    const char32_t codepoint = decodeCharacter(partialCharacter_);
                    put(codepoint, codepoint == replacementCharacter ? replacementGlyph : std::string_view(partialCharacter_));
                    partialCharacter_.clear();
                }
                continue;
            }
            // Cut short by a byte that does not continue it.
            partialCharacter_.clear();
            put(replacementCharacter, replacementGlyph);
        }
        if (c == '\n') {
            lineFeed();
            cursor_.column = 0;
        } else if (c == '\r') {
            cursor_.column = 0;
        } else if (c == '\t') {
            cursor_.column = std::min((cursor_.column / 8 + 1) * 8, columns_ - 1);
        } else if (c == '\b') {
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
    std::move(cells_.begin() + width, cells_.end(), cells_.begin());
    std::fill(cells_.end() - width, cells_.end(), Cell{" ", blanked(attribute_)});
    ++scrolled_;
}

}  // namespace fizz
