#include "console/keys.h"

#include <algorithm>

namespace fizz {
namespace {

constexpr char escape = '\x1b';
// Longer than any key a terminal sends: what runs on past it is not a key sequence.
constexpr std::size_t longestSequence = 32;

DecodedKey taken(Key::Kind kind, std::size_t length, std::string_view text = {}) {
    return {Key{kind, std::string(text)}, length};
}

bool isParameterOrIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Esc [ ... : parameters and intermediates, then one final byte. rxvt ends its shifted
// keys with '$' (Esc [ 2 $), and the Linux console sends its first function keys as
// Esc [ [ A to Esc [ [ E.
std::optional<DecodedKey> controlSequence(std::string_view bytes, bool complete) {
    if (bytes.size() > 2 && bytes[2] == '[') {
        if (bytes.size() > 3) return taken(Key::Kind::other, 4);
        return complete ? std::optional(taken(Key::Kind::other, bytes.size())) : std::nullopt;
    }
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (isFinal(c) || (c == '$' && at > 2)) return taken(Key::Kind::other, at + 1);
        // A sequence broken off: what came of it is one key, and this byte starts the next.
        if (!isParameterOrIntermediate(c) || at + 1 == longestSequence) return taken(Key::Kind::other, at);
    }
    return complete ? std::optional(taken(Key::Kind::other, bytes.size())) : std::nullopt;
}

// Esc O x, where some terminals put a modifier between: Esc O 2 P is Shift-F1, Esc O 5 A
// Ctrl-Up. The parameters are digits and semicolons; the key is the byte after them.
std::optional<DecodedKey> singleShift(std::string_view bytes, bool complete) {
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= '0' && c <= ';') {
            if (at + 1 == longestSequence) return taken(Key::Kind::other, at);
            continue;
        }
        // A byte that can be no key ends a broken sequence and starts the next key.
        return taken(Key::Kind::other, c >= 0x20 && c <= 0x7E ? at + 1 : at);
    }
    return complete ? std::optional(taken(Key::Kind::other, bytes.size())) : std::nullopt;
}

std::optional<DecodedKey> escapeSequence(std::string_view bytes, bool complete) {
    if (bytes.size() == 1) return complete ? std::optional(taken(Key::Kind::other, 1)) : std::nullopt;
    if (bytes[1] == '[') return controlSequence(bytes, complete);
    if (bytes[1] == 'O') return singleShift(bytes, complete);
    // Esc and then anything else: the Esc was a key of its own, and what follows is read
    // as typed, so a lone Esc never swallows the key after it.
    return taken(Key::Kind::other, 1);
}

int utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool wellFormed(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        if ((byte(i) & 0xC0) != 0x80) return false;
    }
    // No overlong forms, surrogates or code points past U+10FFFF.
    if (byte(0) == 0xE0 && byte(1) < 0xA0) return false;
    if (byte(0) == 0xED && byte(1) >= 0xA0) return false;
    if (byte(0) == 0xF0 && byte(1) < 0x90) return false;
    if (byte(0) == 0xF4 && byte(1) >= 0x90) return false;
    return true;
}

std::optional<DecodedKey> utf8Character(std::string_view bytes, bool complete) {
    const auto length = static_cast<std::size_t>(utf8Length(static_cast<unsigned char>(bytes[0])));
    if (length == 0) return taken(Key::Kind::other, 1);
    // Whatever has come so far must fit the character, or the lead byte stands alone.
    const std::size_t have = std::min(bytes.size(), length);
    for (std::size_t i = 1; i < have; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return taken(Key::Kind::other, i);
    }
    if (bytes.size() < length) return complete ? std::optional(taken(Key::Kind::other, bytes.size())) : std::nullopt;
    const std::string_view sequence = bytes.substr(0, length);
    if (!wellFormed(sequence)) return taken(Key::Kind::other, length);
    return taken(Key::Kind::character, length, sequence);
}

bool is(char c, char editingKey) { return editingKey != '\0' && c == editingKey; }

}  // namespace

std::optional<DecodedKey> decodeKey(std::string_view bytes, const EditingKeys& editing, bool complete) {
    if (bytes.empty()) return std::nullopt;
    const char c = bytes[0];
    if (c == escape) return escapeSequence(bytes, complete);
    if (c == '\r' || c == '\n') return taken(Key::Kind::enter, 1);
    if (is(c, editing.erase) || c == '\x7f' || c == '\b') return taken(Key::Kind::erase, 1);
    if (is(c, editing.eraseAnswer) || c == '\x15') return taken(Key::Kind::eraseAnswer, 1);
    if (is(c, editing.eraseWord) || c == '\x17') return taken(Key::Kind::eraseWord, 1);
    if (is(c, editing.endOfInput) || c == '\x04') return taken(Key::Kind::endOfInput, 1);
    if (c == '\x0c') return taken(Key::Kind::repaint, 1);
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return taken(Key::Kind::other, 1);
    if (byte < 0x80) return taken(Key::Kind::character, 1, bytes.substr(0, 1));
    return utf8Character(bytes, complete);
}

}  // namespace fizz
