/*
 * Turns the thread's last Windows error into text: the system's message without its trailing line
 * breaks and full stops, or "error" and the code when the system gives none.
 */
#include "windows/headers.h"

#include "console/system_error.h"

namespace fizz {

std::string lastSystemError() {
    const DWORD error = GetLastError();
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    // FormatMessageA returns 0 when it finds no message, leaving this empty.
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace fizz
