// Feeds arbitrary bytes to the board as a post: the first byte is the length of the name,
// the name follows, and the rest is the body, the game file. The name is checked and
// escaped as the board does; the body is verified, played again where it holds a game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "board/names.h"
#include "board/pages.h"
#include "board/verify.h"
#include "game/chance.h"
#include "game/record.h"
#include "program/game_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t nameLength = std::min<std::size_t>(data[0], size - 1);
    const std::string_view name = bytes.substr(1, nameLength);
    const std::string_view body = bytes.substr(1 + nameLength);

    if (!fizz::board::nameProblem(name)) {
        // A name taken is 1 to 32 characters with no control character in it.
        if (name.empty() || name.size() > 4 * fizz::board::longestName) __builtin_trap();
        for (const char c : name) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
        }
    }
    // Nothing that could open or close markup survives the escaping.
    if (fizz::board::escapeHtml(name).find_first_of("<>\"'") != std::string::npos) __builtin_trap();

    const auto verified = fizz::board::verifyGame(body);
    if (const auto* reason = std::get_if<std::string>(&verified)) {
        // The reason is the one line the answer carries.
        if (reason->empty() || reason->find('\n') != std::string::npos) __builtin_trap();
    } else {
        // Only a finished game of a generator the program carries is ranked.
        const auto file = fizz::parseGameFile(body);
        if (!file || !fizz::progressOf(file->entries).finished || !fizz::carriesGenerator(file->header.generator)) {
            __builtin_trap();
        }
    }
    return 0;
}
