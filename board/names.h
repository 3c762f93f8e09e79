#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fizz::board {

inline constexpr std::size_t longestName = 32;

// Why a name cannot stand on the board, or nothing when it can: 1 to 32 printable
// characters of UTF-8, none of them a control or one that turns the direction of the text.
std::optional<std::string> nameProblem(std::string_view name);

}  // namespace fizz::board
