#pragma once

#include <memory>
#include <string_view>

#include "rules/generator.h"

namespace fizz {

// The generator every new game is dealt by, on every platform, as its file names it: a
// seed is one game everywhere.
inline constexpr std::string_view dealingGenerator = "glibc rand";

// Whether this program can deal the games of the generator of this name.
bool carriesGenerator(std::string_view name);

// Where a game draws its generator's numbers.
enum class Sharing {
    // Where the C library's own rand() is the named generator, from it, seeded with
    // srand(): the program's one game at a time.
    platformWhereSame,
    // From a copy of its own, never the C library's one shared state: for games played
    // side by side in several threads.
    ownCopy,
};

// The generator of this name, not yet seeded; nothing when the program does not carry it.
std::unique_ptr<Generator> generatorNamed(std::string_view name, Sharing sharing);

}  // namespace fizz
