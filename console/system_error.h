#pragma once

#include <string>

namespace fizz {

// The platform's words for why the last system call failed (errno, or GetLastError on
// Windows), such as "No space left on device".
std::string lastSystemError();

}  // namespace fizz
