#include <cstdlib>
#include <ctime>

#include "console/system_error.h"
#include "console/terminal.h"
#include "console/windows_console_api.h"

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
    WindowsConsole() : input_(GetStdHandle(STD_INPUT_HANDLE)) {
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

    // The console echoes only while a read is pending; nothing else changes with the mode
    // but how the pause reads its key.
    void enterMode(TerminalMode mode) override { mode_ = mode; }

    // Keys pressed while the game was busy sit unseen in the console's input buffer.
    void dropTypedAhead() override {
        if (inputIsConsole_) FlushConsoleInputBuffer(input_);
    }

    // A read blocks until there is input.
    Wakeup waitForInput() override { return Wakeup::input; }
    // Ctrl-C and closing the window end the process through the console's own handler.
    int terminatingSignal() const override { return 0; }

    Wakeup waitForNextSecond() override {
        FILETIME clock{};
        GetSystemTimeAsFileTime(&clock);
        const ULONGLONG ticks = (ULONGLONG{clock.dwHighDateTime} << 32) | clock.dwLowDateTime;  // 100 ns
        const auto intoSecond = static_cast<DWORD>((ticks / 10'000) % 1000);
        Sleep(1000 - intoSecond);
        return Wakeup::tick;
    }

    std::size_t read(char* buffer, std::size_t size) override {
        if (mode_ == TerminalMode::singleKey && inputIsConsole_) return readKey(buffer, size);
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

    std::optional<TerminalSize> terminalSize() const override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!outputIsConsole || !GetConsoleScreenBufferInfo(consoleOutput, &info)) return std::nullopt;
        return TerminalSize{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
    }

    std::time_t now() override { return std::time(nullptr); }
    void seedRandom(unsigned seed) override { std::srand(seed); }
    int random() override { return std::rand(); }

private:
    // One key press, not a lone modifier key.
    std::size_t readKey(char* buffer, std::size_t size) {
        for (;;) {
            INPUT_RECORD record{};
            DWORD count = 0;
            if (size == 0 || !ReadConsoleInputA(input_, &record, 1, &count) || count == 0) return 0;
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
            if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL) continue;
            buffer[0] = record.Event.KeyEvent.uChar.AsciiChar;
            return 1;
        }
    }

    HANDLE input_;
    bool inputIsConsole_ = false;
    TerminalMode mode_ = TerminalMode::quiet;
};

}  // namespace

std::unique_ptr<Host> openTerminal() { return std::make_unique<WindowsConsole>(); }

std::string lastSystemError() {
    const DWORD error = GetLastError();
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace fizz
