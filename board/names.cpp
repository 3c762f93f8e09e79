#include "board/names.h"

namespace fizz::board {
namespace {

// The next character of UTF-8 at `at`, moving past it; nothing when the bytes are no
// character (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        character = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        character = (character << 6) | (next & 0x3F);
    }
    static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < shortest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return character;
}

bool printable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;  // controls
    // Marks and overrides that turn the direction of what follows: a name could make the
    // row around it read otherwise.
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
        return false;
    }
    // Separators of lines and paragraphs, and characters that are none.
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c & 0xFFFE) == 0xFFFE) return false;
    return true;
}

}  // namespace

std::optional<std::string> nameProblem(std::string_view name) {
    if (name.empty()) return "a name is needed: name=NAME, 1 to 32 characters";
    std::size_t count = 0;
    for (std::size_t at = 0; at < name.size();) {
        const auto character = nextCharacter(name, at);
        if (!character) return "the name is not UTF-8 text";
        if (!printable(*character)) return "the name holds a character that is not printable";
        if (++count > longestName) return "the name is longer than 32 characters";
    }
    return std::nullopt;
}

}  // namespace fizz::board
