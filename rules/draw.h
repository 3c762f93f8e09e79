#pragma once

#include <functional>

namespace fizz {

// Where a rule takes its pseudo-random numbers from: each call yields the generator's
// next number (0 or more). The game passes the platform generator; tests pass chosen values.
using Draw = std::function<int()>;

}  // namespace fizz
