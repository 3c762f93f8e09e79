#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// One key as the player pressed it, whatever bytes the terminal sent for it.
struct Key {
    enum class Kind {
        character,    // text: one character, UTF-8
        enter,        // CR or LF
        erase,        // one character back
        eraseWord,    // back to the previous blank
        eraseAnswer,  // the whole answer
        endOfInput,   // Ctrl-D: the end of input when nothing has been typed
        repaint,      // Ctrl-L
        other,        // any other key or sequence: arrows, function keys, a lone Esc
    };
    Kind kind = Kind::other;
    std::string text;

    bool operator==(const Key&) const = default;
};

// The editing characters of the terminal's own settings; the common forms (DEL, Ctrl-H,
// Ctrl-U, Ctrl-W, Ctrl-D) are taken as well.
struct EditingKeys {
    char erase = 0x7f;
    char eraseAnswer = 0x15;
    char eraseWord = 0x17;
    char endOfInput = 0x04;
};

struct DecodedKey {
    Key key;
    std::size_t length;  // the bytes it took
};

// Decodes the key at the start of `bytes`. Nothing while the bytes are only the start of
// a key (an escape sequence or a UTF-8 character cut short) and more may still come;
// once nothing more will come soon (`complete`), a lone Esc is a key of its own and what
// follows it is read afresh. Sequences of the forms xterm, rxvt, tmux, screen and the
// Linux console send are taken whole, modifiers and all: CSI (Esc [ ..., Esc [ 1 ; 5 A),
// SS3 (Esc O x, Esc O 2 P), the Linux console's function keys (Esc [ [ x), and Alt with
// a key (Esc x).
std::optional<DecodedKey> decodeKey(std::string_view bytes, const EditingKeys& editing, bool complete);

}  // namespace fizz
