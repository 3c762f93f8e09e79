/*
 * Turns the current errno into the system's message for it.
 */
#include <cerrno>
#include <cstring>

#include "console/system_error.h"

namespace fizz {

std::string lastSystemError() { return std::strerror(errno); }

}  // namespace fizz
