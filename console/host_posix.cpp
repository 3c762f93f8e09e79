#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/system_error.h"
#include "console/terminal.h"

namespace fizz {
namespace {

// What a signal handler may touch: plain flags and the terminal settings saved at start.
bool inputIsTty = false;
bool outputIsTty = false;
termios savedSettings{};

// While the game is busy (drawing, counting) typing is not echoed, so keys pressed then
// cannot scribble over the screen; they are dropped before the next read.
termios quietSettings{};
termios oneKeySettings{};

constexpr char restoreColors[] = "\x1b[0m\x1b[?25h";
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Only async-signal-safe calls: this also runs inside the signal handler.
void giveTerminalBack(bool onFreshLine) {
    if (inputIsTty) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    if (outputIsTty) writeAll(STDOUT_FILENO, restoreColors, sizeof restoreColors - 1);
    if (onFreshLine) writeAll(STDOUT_FILENO, "\r\n", 2);
}

extern "C" void onTerminatingSignal(int signalNumber) {
    giveTerminalBack(true);
    // End the way the signal would have ended us, so the shell sees what happened.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

class PosixTerminal final : public Host {
public:
    PosixTerminal() {
        inputIsTty = isatty(STDIN_FILENO) == 1;
        outputIsTty = isatty(STDOUT_FILENO) == 1;
        if (inputIsTty && tcgetattr(STDIN_FILENO, &savedSettings) != 0) inputIsTty = false;
        quietSettings = savedSettings;
        quietSettings.c_lflag &= static_cast<tcflag_t>(~ECHO);
        oneKeySettings = quietSettings;
        oneKeySettings.c_lflag &= static_cast<tcflag_t>(~ICANON);
        oneKeySettings.c_cc[VMIN] = 1;
        oneKeySettings.c_cc[VTIME] = 0;
        struct sigaction action {};
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        for (const int signalNumber : handledSignals) {
            // A signal ignored by whoever started us (nohup, a background job) stays ignored.
            struct sigaction before {};
            sigaction(signalNumber, nullptr, &before);
            if (before.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
        }
        settle(quietSettings);
    }

    ~PosixTerminal() override {
        for (const int signalNumber : handledSignals) {
            struct sigaction current {};
            sigaction(signalNumber, nullptr, &current);
            if (current.sa_handler == onTerminatingSignal) std::signal(signalNumber, SIG_DFL);
        }
        giveTerminalBack(false);
    }

    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    void write(std::string_view bytes) override {
        if (!writeAll(STDOUT_FILENO, bytes.data(), bytes.size())) throw OutputFailed{lastSystemError()};
    }

    void prepareToRead() override { startListening(savedSettings); }

    std::size_t read(char* buffer, std::size_t size) override {
        settle(savedSettings);
        const std::size_t got = readSome(buffer, size);
        settle(quietSettings);
        return got;
    }

    void prepareForKey() override { startListening(oneKeySettings); }

    bool waitForKey() override {
        char key = 0;
        const std::size_t got = readSome(&key, 1);
        settle(quietSettings);
        return got == 1;
    }

    bool inputIsTerminal() const override { return inputIsTty; }
    bool outputIsTerminal() const override { return outputIsTty; }

    std::optional<TerminalSize> terminalSize() const override {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
            return std::nullopt;
        }
        if (size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
        return TerminalSize{size.ws_col, size.ws_row};
    }

    std::time_t now() override { return std::time(nullptr); }

    void nap() override {
        const timespec tenMilliseconds{0, 10'000'000};
        nanosleep(&tenMilliseconds, nullptr);
    }

    void seedRandom(unsigned seed) override { std::srand(seed); }
    int random() override { return std::rand(); }

private:
    static void settle(const termios& settings) {
        if (inputIsTty) tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }

    // Drops keys pressed before now and puts the terminal in the mode of what comes next.
    static void startListening(const termios& settings) {
        if (!inputIsTty) return;
        tcflush(STDIN_FILENO, TCIFLUSH);
        settle(settings);
    }

    static std::size_t readSome(char* buffer, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return 0;
        }
    }
};

}  // namespace

std::unique_ptr<Host> openTerminal() { return std::make_unique<PosixTerminal>(); }

std::string lastSystemError() { return std::strerror(errno); }

}  // namespace fizz
