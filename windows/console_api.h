#pragma once

// The console API calls the Windows backend makes, gathered in one place so that a test
// can stand a console of its own in for the real one.

#include "windows/headers.h"

namespace fizz {

struct WindowsConsoleApi {
    HANDLE(WINAPI* getStdHandle)(DWORD) = GetStdHandle;
    BOOL(WINAPI* setTextAttribute)(HANDLE, WORD) = SetConsoleTextAttribute;
    BOOL(WINAPI* setCursorPosition)(HANDLE, COORD) = SetConsoleCursorPosition;
    BOOL(WINAPI* fillCharacter)(HANDLE, CHAR, DWORD, COORD, LPDWORD) = FillConsoleOutputCharacterA;
    BOOL(WINAPI* fillAttribute)(HANDLE, WORD, DWORD, COORD, LPDWORD) = FillConsoleOutputAttribute;
    BOOL(WINAPI* getScreenBufferInfo)(HANDLE, PCONSOLE_SCREEN_BUFFER_INFO) = GetConsoleScreenBufferInfo;
};

WindowsConsoleApi& windowsConsoleApi();

}  // namespace fizz
