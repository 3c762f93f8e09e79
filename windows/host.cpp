#include <algorithm>
#include <cstdlib>
#include <string>
#include <ctime>

#include "console/system_error.h"
#include "console/terminal.h"
#include "windows/console_api.h"

namespace fizz {
namespace {

// What the console control handler may touch; it runs on a thread of its own.
HANDLE consoleOutput = INVALID_HANDLE_VALUE;
bool outputIsConsole = false;
WORD originalAttributes = 0;

void giveColorsBack() {
    if (outputIsConsole) SetConsoleTextAttribute(consoleOutput, originalAttributes);
}

// Ctrl-C, Ctrl-Break, closing the window, logging off: the console gets its colours back,
// then the default handler ends the process as it always would.
BOOL WINAPI onConsoleControl(DWORD) {
    giveColorsBack();
    return FALSE;
}

class WindowsConsole final : public Host {
public:
    explicit WindowsConsole(bool plainText) : input_(GetStdHandle(STD_INPUT_HANDLE)), plainText_(plainText) {
        consoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        inputIsConsole_ = GetConsoleMode(input_, &mode) != 0;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        outputIsConsole = GetConsoleMode(consoleOutput, &mode) != 0 && GetConsoleScreenBufferInfo(consoleOutput, &info);
        originalAttributes = info.wAttributes;
        SetConsoleCtrlHandler(onConsoleControl, TRUE);
    }

    ~WindowsConsole() override {
        giveColorsBack();
        SetConsoleCtrlHandler(onConsoleControl, FALSE);
    }

    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void write(std::string_view bytes) override {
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
        // A read of lines, or of a pipe, blocks until there is input.
        if (!readsKeys()) return Wakeup::input;
        while (!keyWithin(INFINITE)) {
        }
        return Wakeup::input;
    }
    // Ctrl-C and closing the window end the process through the console's own handler.
    int terminatingSignal() const override { return 0; }

    Wakeup waitForNextSecond(bool orInput) override {
        FILETIME clock{};
        GetSystemTimeAsFileTime(&clock);
        const ULONGLONG ticks = (ULONGLONG{clock.dwHighDateTime} << 32) | clock.dwLowDateTime;  // 100 ns
        const auto intoSecond = static_cast<DWORD>((ticks / 10'000) % 1000);
        if (orInput && readsKeys()) return keyWithin(1000 - intoSecond) ? Wakeup::input : Wakeup::tick;
        Sleep(1000 - intoSecond);
        return Wakeup::tick;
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
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(size > 65536 ? 65536 : size);
        if (!ReadFile(input_, buffer, wanted, &got, nullptr)) return 0;
        // Ctrl-Z at the start of a line is how a console user ends the input.
        if (inputIsConsole_ && got > 0 && buffer[0] == '\x1a') return 0;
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
    void seedRandom(unsigned seed) override { std::srand(seed); }
    int random() override { return std::rand(); }

private:
    bool readsKeys() const { return inputIsConsole_ && mode_ != TerminalMode::lineEditing; }

    // Whether a key press is waiting, or comes within the time; events that type nothing
    // (key releases, modifier keys, the mouse, focus) are taken out of the way.
    bool keyWithin(DWORD milliseconds) {
        const ULONGLONG deadline = GetTickCount64() + milliseconds;
        for (;;) {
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
            if (WaitForSingleObject(input_, left) != WAIT_OBJECT_0) return false;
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
        const std::size_t taken = std::min(size, pending_.size());
        pending_.copy(buffer, taken);
        pending_.erase(0, taken);
        return taken;
    }

    HANDLE input_;
    bool inputIsConsole_ = false;
    bool plainText_;
    TerminalMode mode_ = TerminalMode::quiet;
    std::string pending_;  // typed, not yet read
    wchar_t highSurrogate_ = 0;
};

}  // namespace

std::unique_ptr<Host> openTerminal(bool plainText) { return std::make_unique<WindowsConsole>(plainText); }

}  // namespace fizz
