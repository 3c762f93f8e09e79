// The host on Windows: the console through the console API, each wait one wait on the
// input and on the note that the game is to end. Ctrl-C, Ctrl-Break and closing the
// console are taken as a terminating signal is elsewhere: only noted, and the game ends
// by it at its next wait, with the console given back as it was found.

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <ctime>

#include "console/input.h"
#include "console/system_error.h"
#include "console/terminal.h"
#include "windows/console_api.h"

namespace fizz {
namespace {

// What the console control handler may touch; it runs on a thread of its own.
HANDLE consoleOutput = INVALID_HANDLE_VALUE;
HANDLE consoleInput = INVALID_HANDLE_VALUE;
bool outputIsConsole = false;
WORD originalAttributes = 0;
// The signal that stands for the first console event that asks the game to end, or 0;
// and an event object set with it, which every wait also waits on.
std::atomic<int> terminatedBy{0};
HANDLE terminationNoted = nullptr;

// The colours for what is written next, and for the cell under the cursor: a console
// that stands in a terminal passes a colour on only with a cell it paints, and the
// shell's text that follows takes what the terminal last got.
void giveColorsBack() {
    if (!outputIsConsole) return;
    SetConsoleTextAttribute(consoleOutput, originalAttributes);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    DWORD painted = 0;
    if (GetConsoleScreenBufferInfo(consoleOutput, &info)) {
        FillConsoleOutputAttribute(consoleOutput, originalAttributes, 1, info.dwCursorPosition, &painted);
    }
}

int signalFor(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT: return SIGINT;
        case CTRL_BREAK_EVENT: return SIGBREAK;
        default: return SIGTERM;  // the console closed, the player logging off, the system shutting down
    }
}

// Notes the event; the game ends by it at its next wait. A second one means the game has
// not got there: the console gets its colours back and the process ends at once.
BOOL WINAPI onConsoleControl(DWORD event) {
    int none = 0;
    if (!terminatedBy.compare_exchange_strong(none, signalFor(event))) {
        giveColorsBack();
        if (outputIsConsole) WriteConsoleW(consoleOutput, L"\r\n", 2, nullptr, nullptr);
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    SetEvent(terminationNoted);
    // A read of a line from the console waits for Enter; it is called off.
    CancelIoEx(consoleInput, nullptr);
    // Closed, the process is ended as soon as this returns, or a few seconds later: the
    // game is given those seconds to end by itself.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
    return TRUE;
}

class WindowsConsole final : public Host {
public:
    explicit WindowsConsole(bool plainText) : input_(GetStdHandle(STD_INPUT_HANDLE)), plainText_(plainText) {
        consoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        inputIsConsole_ = GetConsoleMode(input_, &mode) != 0;
        if (inputIsConsole_) consoleInput = input_;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        outputIsConsole = GetConsoleMode(consoleOutput, &mode) != 0 && GetConsoleScreenBufferInfo(consoleOutput, &info);
        originalAttributes = info.wAttributes;
        if (terminationNoted == nullptr) terminationNoted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(onConsoleControl, TRUE);
    }

    ~WindowsConsole() override {
        giveColorsBack();
        // A Ctrl-C from here on ends the process at once, as it did before the game began.
        if (terminatedBy == 0) SetConsoleCtrlHandler(onConsoleControl, FALSE);
    }

    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void write(std::string_view bytes) override {
        if (outputIsConsole) {
            writeToConsole(bytes);
            return;
        }
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(bytes.size() > 65536 ? 65536 : bytes.size());
            if (!WriteFile(consoleOutput, bytes.data(), chunk, &written, nullptr) || written == 0) {
                const DWORD error = GetLastError();
                const bool closedPipe = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
                throw OutputFailed{lastSystemError(), closedPipe};
            }
            bytes.remove_prefix(written);
        }
    }

    // The console's own line editing and echo serve only in line editing mode; otherwise
    // the game reads key presses and shows what is typed itself.
    void enterMode(TerminalMode mode) override { mode_ = mode; }

    // Keys pressed while the game was busy sit unseen in the console's input buffer.
    void dropTypedAhead() override {
        if (inputIsConsole_) FlushConsoleInputBuffer(input_);
        pending_.clear();
    }

    Wakeup waitForInput() override {
        if (terminatedBy != 0) return Wakeup::terminate;
        // A read of lines, or of a pipe, blocks until there is input.
        if (!readsKeys()) return Wakeup::input;
        while (!keyWithin(INFINITE)) {
            if (terminatedBy != 0) return Wakeup::terminate;
        }
        return Wakeup::input;
    }
    int terminatingSignal() const override { return terminatedBy; }

    Wakeup waitForNextSecond(bool orInput) override {
        FILETIME clock{};
        GetSystemTimeAsFileTime(&clock);
        const ULONGLONG ticks = (ULONGLONG{clock.dwHighDateTime} << 32) | clock.dwLowDateTime;  // 100 ns
        const auto intoSecond = static_cast<DWORD>((ticks / 10'000) % 1000);
        bool typed = false;
        if (orInput && readsKeys()) {
            typed = keyWithin(1000 - intoSecond);
        } else {
            WaitForSingleObject(terminationNoted, 1000 - intoSecond);
        }
        if (terminatedBy != 0) return Wakeup::terminate;
        return typed ? Wakeup::input : Wakeup::tick;
    }

    bool inputWithin(int milliseconds) override {
        return readsKeys() && keyWithin(static_cast<DWORD>(milliseconds));
    }
    // Nothing stops the game or reports a new size here: only a key ends the wait early.
    Wakeup waitForInputWithin(int milliseconds) override {
        return inputWithin(milliseconds) ? Wakeup::input : Wakeup::tick;
    }

    EditingKeys editingKeys() const override { return {}; }

    std::size_t read(char* buffer, std::size_t size) override {
        if (readsKeys()) return readKeys(buffer, size);
        if (inputIsConsole_) return readLine(buffer, size);
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(size > 65536 ? 65536 : size);
        if (!ReadFile(input_, buffer, wanted, &got, nullptr)) return 0;
        return got;
    }

    // Nothing on Windows stops a console program and continues it later.
    void suspend() override {}
    bool reportsResizes() const override { return false; }

    bool inputIsTerminal() const override { return inputIsConsole_; }
    bool outputIsTerminal() const override { return outputIsConsole; }
    bool plainTextOnly() const override { return plainText_; }

    std::optional<TerminalSize> terminalSize() const override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!outputIsConsole || !GetConsoleScreenBufferInfo(consoleOutput, &info)) return std::nullopt;
        return TerminalSize{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
    }

    std::time_t now() override { return std::time(nullptr); }

private:
    // The game's text is UTF-8; a console shows it as typed only when it is given UTF-16,
    // whatever its code page. A character cut between two writes waits for its end.
    void writeToConsole(std::string_view bytes) {
        unwritten_.append(bytes);
        const std::size_t whole = wholeCharacters(unwritten_);
        std::wstring text(whole, L'\0');
        const int units = whole == 0 ? 0
                                     : MultiByteToWideChar(CP_UTF8, 0, unwritten_.data(), static_cast<int>(whole),
                                                           text.data(), static_cast<int>(text.size()));
        unwritten_.erase(0, whole);
        for (int at = 0; at < units;) {
            // In pieces a console takes whole, never parting the two halves of a surrogate pair.
            int piece = std::min(units - at, 8192);
            if (piece < units - at && text[static_cast<std::size_t>(at + piece - 1)] >= 0xD800 &&
                text[static_cast<std::size_t>(at + piece - 1)] <= 0xDBFF) {
                --piece;
            }
            DWORD written = 0;
            if (!WriteConsoleW(consoleOutput, text.data() + at, static_cast<DWORD>(piece), &written, nullptr) ||
                written == 0) {
                throw OutputFailed{lastSystemError(), false};
            }
            at += static_cast<int>(written);
        }
    }

    // How many bytes from the start hold whole UTF-8 characters: all but a last one still
    // missing its continuation bytes.
    static std::size_t wholeCharacters(std::string_view bytes) {
        std::size_t start = bytes.size();
        int continuations = 0;
        while (start > 0 && continuations < 3 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) {
            --start;
            ++continuations;
        }
        if (start == 0) return bytes.size();
        const auto lead = static_cast<unsigned char>(bytes[start - 1]);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return length > continuations + 1 ? start - 1 : bytes.size();
    }

    bool readsKeys() const { return inputIsConsole_ && mode_ != TerminalMode::lineEditing; }

    // Whether a key press is waiting, or comes within the time; events that type nothing
    // (key releases, modifier keys, the mouse, focus) are taken out of the way. False at
    // once when the game is to end.
    bool keyWithin(DWORD milliseconds) {
        const ULONGLONG deadline = GetTickCount64() + milliseconds;
        for (;;) {
            if (terminatedBy != 0) return false;
            if (!pending_.empty()) return true;
            INPUT_RECORD record{};
            DWORD count = 0;
            while (PeekConsoleInputW(input_, &record, 1, &count) && count == 1) {
                if (typesSomething(record)) return true;
                ReadConsoleInputW(input_, &record, 1, &count);
            }
            const ULONGLONG now = GetTickCount64();
            if (milliseconds != INFINITE && now >= deadline) return false;
            const DWORD left = milliseconds == INFINITE ? INFINITE : static_cast<DWORD>(deadline - now);
            const HANDLE waitedOn[] = {input_, terminationNoted};
            if (WaitForMultipleObjects(2, waitedOn, FALSE, left) != WAIT_OBJECT_0) return false;
        }
    }

    static bool typesSomething(const INPUT_RECORD& record) {
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
        return record.Event.KeyEvent.uChar.UnicodeChar != 0 || !keySequence(record.Event.KeyEvent.wVirtualKeyCode).empty();
    }

    // Keys that type no character, sent on as a terminal sends them, so that one decoder
    // reads the keys of both.
    static std::string_view keySequence(WORD key) {
        switch (key) {
            case VK_UP: return "\x1b[A";
            case VK_DOWN: return "\x1b[B";
            case VK_RIGHT: return "\x1b[C";
            case VK_LEFT: return "\x1b[D";
            case VK_HOME: return "\x1b[H";
            case VK_END: return "\x1b[F";
            case VK_INSERT: return "\x1b[2~";
            case VK_DELETE: return "\x1b[3~";
            case VK_PRIOR: return "\x1b[5~";
            case VK_NEXT: return "\x1b[6~";
            default: return key >= VK_F1 && key <= VK_F24 ? "\x1b[24~" : "";
        }
    }

    // The bytes a key press types: its character in UTF-8, whatever the code page, or
    // its sequence. Ctrl-Z is how a console user ends the input.
    std::string bytesOf(const KEY_EVENT_RECORD& key) {
        const wchar_t unit = key.uChar.UnicodeChar;
        if (unit == 0) return std::string(keySequence(key.wVirtualKeyCode));
        if (unit == 0x1A) return "\x04";
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
            return "";
        }
        char32_t codepoint = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (highSurrogate_ == 0) return "";
            codepoint = 0x10000 + ((char32_t{highSurrogate_} - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate_ = 0;
        return utf8(codepoint);
    }

    static std::string utf8(char32_t c) {
        std::string bytes;
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
        return bytes;
    }

    // The key presses that have come, as the bytes they type; blocks for the first.
    std::size_t readKeys(char* buffer, std::size_t size) {
        while (pending_.empty()) {
            INPUT_RECORD records[64];
            DWORD count = 0;
            if (!ReadConsoleInputW(input_, records, 64, &count) || count == 0) return 0;
            for (DWORD i = 0; i < count; ++i) {
                if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
                const std::string typed = bytesOf(records[i].Event.KeyEvent);
                for (WORD n = 0; n < records[i].Event.KeyEvent.wRepeatCount; ++n) pending_ += typed;
            }
        }
        return takePending(buffer, size);
    }

    // A line as the console's own editing gives it, in UTF-8 whatever the console's code
    // page. Ctrl-C calls the read off; Ctrl-Z at the start of a line is how a console
    // user ends the input.
    std::size_t readLine(char* buffer, std::size_t size) {
        if (pending_.empty()) {
            wchar_t line[4096];
            DWORD got = 0;
            if (!ReadConsoleW(input_, line, 4096, &got, nullptr)) {
                // Called off by Ctrl-C, whose note comes from another thread: it is awaited,
                // so that the game ends by it rather than as at the end of input.
                if (GetLastError() == ERROR_OPERATION_ABORTED) WaitForSingleObject(terminationNoted, 1000);
                return 0;
            }
            if (got == 0 || line[0] == 0x1A) return 0;
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(got), nullptr, 0, nullptr, nullptr);
            pending_.resize(static_cast<std::size_t>(bytes));
            WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(got), pending_.data(), bytes, nullptr, nullptr);
        }
        return takePending(buffer, size);
    }

    std::size_t takePending(char* buffer, std::size_t size) {
        const std::size_t taken = std::min(size, pending_.size());
        pending_.copy(buffer, taken);
        pending_.erase(0, taken);
        return taken;
    }

    HANDLE input_;
    bool inputIsConsole_ = false;
    bool plainText_;
    TerminalMode mode_ = TerminalMode::quiet;
    std::string pending_;    // typed, not yet read
    std::string unwritten_;  // the first bytes of a character whose end is still to come
    wchar_t highSurrogate_ = 0;
};

}  // namespace

std::unique_ptr<Host> openTerminal(bool plainText) { return std::make_unique<WindowsConsole>(plainText); }

// As the console's own handler ends a program at Ctrl-C or Ctrl-Break, or when closed.
int endBySignal(int) { return static_cast<int>(STATUS_CONTROL_C_EXIT); }

}  // namespace fizz
