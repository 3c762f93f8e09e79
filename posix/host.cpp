// The host on a POSIX system: the terminal through termios, every wait in one pselect
// that also ends for the signals that concern the screen and for the ones that end the
// game, and the terminal given back as it was found at exit and while the game is
// stopped. A terminating signal is only noted; the game ends by it at its next wait.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include "console/input.h"
#include "console/system_error.h"
#include "console/terminal.h"

namespace fizz {
namespace {

// What a signal handler may touch: plain flags and the terminal settings saved at start.
bool inputIsTty = false;
bool outputIsTty = false;
// Plain text only: no colour is set, so none is given back.
bool plainTextWanted = false;
termios settingsAsFound{};
volatile std::sig_atomic_t stopAsked = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t secondStarted = 0;
// The first terminating signal that came, or 0.
volatile std::sig_atomic_t terminatedBy = 0;

constexpr char restoreColors[] = "\x1b[0m\x1b[?25h";
constexpr int terminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// These are blocked except while the game waits, so that the game deals with them
// between two screens, never in the middle of one.
constexpr int screenSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
// The alarm that ends a sleep at the next whole second. A timeout of pselect itself may
// end a millisecond or more late, as the kernel lets long timeouts slip; an interval
// timer does not.
constexpr int secondSignal = SIGALRM;

enum class Written { all, failed, interrupted };

// Once a terminating signal has come, output gets a moment to take more bytes, no more.
bool takesBytesSoon(int fd) {
    pollfd output{fd, POLLOUT, 0};
    return poll(&output, 1, 500) > 0 && (output.revents & POLLOUT) != 0;
}

// A write that a terminating signal interrupts is given up, and so is one that would have
// to wait after such a signal: it could wait for ever on a terminal stopped with Ctrl-S
// or a pipe nobody empties, and the game is to end anyway.
// Only async-signal-safe calls: this also runs inside the signal handler.
Written writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        if (terminatedBy != 0 && !takesBytesSoon(fd)) return Written::interrupted;
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno != EINTR) return Written::failed;
            if (terminatedBy != 0) return Written::interrupted;
            continue;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        // Cut short by a signal, as a blocking write only is.
        if (size > 0 && terminatedBy != 0) return Written::interrupted;
    }
    return Written::all;
}

// Only async-signal-safe calls: this also runs inside the signal handler.
void giveTerminalBack(bool onFreshLine) {
    if (inputIsTty) tcsetattr(STDIN_FILENO, TCSANOW, &settingsAsFound);
    if (outputIsTty && !plainTextWanted) writeAll(STDOUT_FILENO, restoreColors, sizeof restoreColors - 1);
    if (onFreshLine) writeAll(STDOUT_FILENO, "\r\n", 2);
}

sigset_t signalSet(const int* first, const int* last) {
    sigset_t set;
    sigemptyset(&set);
    for (const int* signalNumber = first; signalNumber != last; ++signalNumber) sigaddset(&set, *signalNumber);
    return set;
}

sigset_t terminatingSignalSet() { return signalSet(std::begin(terminatingSignals), std::end(terminatingSignals)); }

// Notes the signal; the game ends by it at its next wait, or at the write it interrupted.
// A second one means the game has not got there (a write that waits on, a loop): then the
// terminal is given back here and the signal ends the process at once.
extern "C" void onTerminatingSignal(int signalNumber) {
    if (terminatedBy == 0) {
        terminatedBy = signalNumber;
        return;
    }
    if (inputIsTty) tcsetattr(STDIN_FILENO, TCSANOW, &settingsAsFound);
    // From here on every terminating signal ends the process at once, even should the
    // colours' reset below wait on a stopped terminal.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (const int terminating : terminatingSignals) sigaction(terminating, &byDefault, nullptr);
    const sigset_t terminating = terminatingSignalSet();
    sigprocmask(SIG_UNBLOCK, &terminating, nullptr);
    giveTerminalBack(true);
    // End the way the signal would have ended us, so the shell sees what happened.
    raise(signalNumber);
}

// The later of a stop and a continue is the one that holds: a continue that comes after
// the stop was asked, before the game got round to stopping, means it is not to stop.
extern "C" void onWakingSignal(int signalNumber) {
    if (signalNumber == SIGTSTP) {
        stopAsked = 1;
        continued = 0;
    }
    if (signalNumber == SIGCONT) {
        continued = 1;
        stopAsked = 0;
    }
    if (signalNumber == SIGWINCH) resized = 1;
    if (signalNumber == secondSignal) secondStarted = 1;
}

sigset_t screenSignalSet() { return signalSet(std::begin(screenSignals), std::end(screenSignals)); }

// Sets the alarm for the next whole second of the clock, or, with false, takes it off.
void setSecondAlarm(bool on) {
    itimerval alarm{};
    if (on) {
        timespec clock{};
        clock_gettime(CLOCK_REALTIME, &clock);
        // Rounded up, so that the seconds count has moved on when it rings.
        const long microseconds = (1'000'000'000L - clock.tv_nsec + 999) / 1000;
        alarm.it_value = {microseconds / 1'000'000, static_cast<suseconds_t>(microseconds % 1'000'000)};
    }
    setitimer(ITIMER_REAL, &alarm, nullptr);
}

// How long is left until this moment of the monotonic clock; false once it has come.
bool timeLeft(const timespec& deadline, timespec& left) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    left.tv_sec = deadline.tv_sec - now.tv_sec;
    left.tv_nsec = deadline.tv_nsec - now.tv_nsec;
    if (left.tv_nsec < 0) {
        --left.tv_sec;
        left.tv_nsec += 1'000'000'000L;
    }
    return left.tv_sec > 0 || (left.tv_sec == 0 && left.tv_nsec > 0);
}

// Handles the signal, unless whoever started us (nohup, a shell without job control)
// had it ignored: then it stays ignored.
// While the handler runs, the signals of `blockedMeanwhile` wait (none when it is null).
void handle(int signalNumber, void (*handler)(int), bool evenIfIgnored = false,
            const sigset_t* blockedMeanwhile = nullptr) {
    struct sigaction before {};
    sigaction(signalNumber, nullptr, &before);
    if (before.sa_handler == SIG_IGN && !evenIfIgnored) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (blockedMeanwhile != nullptr) action.sa_mask = *blockedMeanwhile;
    sigaction(signalNumber, &action, nullptr);
}

void stopHandling(int signalNumber, void (*handler)(int)) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    if (current.sa_handler == handler) std::signal(signalNumber, SIG_DFL);
}

termios settingsFor(TerminalMode mode) {
    termios settings = settingsAsFound;
    if (mode == TerminalMode::lineEditing) return settings;  // the player's own: echo, line editing
    // Keys as they come and without echo; Ctrl-C, Ctrl-Z and Ctrl-\ still signal. Nothing
    // typed is lost by the change: keys typed while the game draws wait for it.
    settings.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return settings;
}

// Stops the process the way this signal's default action does, and returns once it is
// continued, or at once when a continue has come since the stop was asked. The signals
// that arrive meanwhile are taken then and forgotten: whoever continues the game gets a
// screen painted anew anyway.
void stopBy(int signalNumber) {
    sigset_t waking = screenSignalSet();
    sigaddset(&waking, signalNumber);
    struct sigaction stopping {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    struct sigaction before {};
    sigaction(signalNumber, &stopping, &before);
    sigprocmask(SIG_UNBLOCK, &waking, nullptr);
    // A continue that came while the game was on its way here (fg typed at once, when the
    // shell saw another process of the job stop first) has been taken just now: stopped
    // after it, the game would wait for one that never comes.
    if (!continued) std::raise(signalNumber);
    const sigset_t blockedAgain = screenSignalSet();
    sigprocmask(SIG_BLOCK, &blockedAgain, nullptr);
    sigaction(signalNumber, &before, nullptr);
    stopAsked = 0;
    continued = 0;
    resized = 0;
}

// A terminal that says it understands no control sequences, or says nothing at all:
// an Emacs shell buffer, a serial console.
bool terminalIsDumb() {
    const char* term = std::getenv("TERM");
    return term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0;
}

class PosixTerminal final : public Host {
public:
    explicit PosixTerminal(bool plainText) {
        inputIsTty = isatty(STDIN_FILENO) == 1;
        outputIsTty = isatty(STDOUT_FILENO) == 1;
        plainTextWanted = plainText || (outputIsTty && terminalIsDumb());
        if (inputIsTty && tcgetattr(STDIN_FILENO, &settingsAsFound) != 0) inputIsTty = false;
        sigset_t blocked = screenSignalSet();
        sigaddset(&blocked, secondSignal);
        sigprocmask(SIG_BLOCK, &blocked, &maskAsFound_);
        // One terminating signal at a time, so that the first is the one noted.
        const sigset_t terminating = terminatingSignalSet();
        for (const int signalNumber : terminatingSignals) {
            handle(signalNumber, onTerminatingSignal, false, &terminating);
        }
        // A pipe whose reader has left is a write error (EPIPE), not a death with the
        // terminal in the game's mode.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &pipeActionAsFound_);
        for (const int signalNumber : screenSignals) handle(signalNumber, onWakingSignal);
        handle(secondSignal, onWakingSignal, true);  // the game's own alarm, whoever ignored it
        whileWaiting_ = maskAsFound_;
        for (const int signalNumber : screenSignals) sigdelset(&whileWaiting_, signalNumber);
        sigdelset(&whileWaiting_, secondSignal);
        enterMode(TerminalMode::quiet);
    }

    ~PosixTerminal() override {
        for (const int signalNumber : terminatingSignals) stopHandling(signalNumber, onTerminatingSignal);
        setSecondAlarm(false);
        for (const int signalNumber : screenSignals) stopHandling(signalNumber, onWakingSignal);
        stopHandling(secondSignal, onWakingSignal);
        sigprocmask(SIG_SETMASK, &maskAsFound_, nullptr);
        giveTerminalBack(false);
        sigaction(SIGPIPE, &pipeActionAsFound_, nullptr);
    }

    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    void write(std::string_view bytes) override {
        switch (writeAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
            case Written::all: return;
            case Written::interrupted: throw Terminated{terminatedBy};
            case Written::failed: {
                // A terminal hung up fails the write, and says so with SIGHUP: the game
                // ends by the signal.
                if (terminatedBy != 0) throw Terminated{terminatedBy};
                const bool closedPipe = errno == EPIPE;
                throw OutputFailed{lastSystemError(), closedPipe};
            }
        }
    }

    void enterMode(TerminalMode mode) override {
        mode_ = mode;
        if (inputIsTty) {
            const termios settings = settingsFor(mode);
            tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        }
    }

    void dropTypedAhead() override {
        if (inputIsTty) tcflush(STDIN_FILENO, TCIFLUSH);
    }

    Wakeup waitForInput() override { return waitFor(true, false); }
    Wakeup waitForNextSecond(bool orInput) override { return waitFor(orInput, true); }
    Wakeup waitForInputWithin(int milliseconds) override {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += (milliseconds % 1000) * 1'000'000L;
        if (deadline.tv_nsec >= 1'000'000'000L) {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1'000'000'000L;
        }
        return waitFor(true, false, &deadline);
    }

    bool inputWithin(int milliseconds) override {
        fd_set input;
        FD_ZERO(&input);
        FD_SET(STDIN_FILENO, &input);
        const timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
        // The signals that concern the screen wait for the next real wait.
        return pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, &limit, nullptr) > 0;
    }
    int terminatingSignal() const override { return terminatedBy; }

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return 0;
        }
    }

    void suspend() override {
        if (inputIsTty && inForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &settingsAsFound);
        stopBy(SIGTSTP);
        takeTerminalBack();
    }

    bool reportsResizes() const override { return outputIsTty; }
    bool inputIsTerminal() const override { return inputIsTty; }
    bool outputIsTerminal() const override { return outputIsTty; }
    bool plainTextOnly() const override { return plainTextWanted; }

    EditingKeys editingKeys() const override {
        EditingKeys keys;
        if (!inputIsTty) return keys;
        keys.erase = static_cast<char>(settingsAsFound.c_cc[VERASE]);
        keys.eraseAnswer = static_cast<char>(settingsAsFound.c_cc[VKILL]);
        keys.eraseWord = static_cast<char>(settingsAsFound.c_cc[VWERASE]);
        keys.endOfInput = static_cast<char>(settingsAsFound.c_cc[VEOF]);
        return keys;
    }

    std::optional<TerminalSize> terminalSize() const override {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
            return std::nullopt;
        }
        if (size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
        return TerminalSize{size.ws_col, size.ws_row};
    }

    // The same clock the waits sleep by, so a wait that ends at a second's boundary
    // finds the seconds count already moved on.
    std::time_t now() override {
        timespec clock{};
        clock_gettime(CLOCK_REALTIME, &clock);
        return clock.tv_sec;
    }


private:
    static bool inForeground() {
        const int terminal = inputIsTty ? STDIN_FILENO : STDOUT_FILENO;
        return tcgetpgrp(terminal) == getpgrp();
    }

    // Continued in the background (bg), the game waits, stopped, until it is brought to
    // the foreground: the terminal is someone else's until then.
    void takeTerminalBack() {
        // A terminal hung up is nobody's again: the signal that says so ends the game.
        while ((inputIsTty || outputIsTty) && !inForeground() && terminatedBy == 0) {
            stopBy(SIGTTIN);
            // A process group nobody can bring back is not stopped; do not spin.
            if (!inForeground()) {
                const timespec aWhile{0, 200'000'000};
                nanosleep(&aWhile, nullptr);
            }
        }
        enterMode(mode_);
    }

    // Until input, a signal, the next second when asked, or the deadline (of the
    // monotonic clock) when one is given.
    Wakeup waitFor(bool forInput, bool forTheSecond, const timespec* deadline = nullptr) {
        if (forTheSecond) {
            secondStarted = 0;
            setSecondAlarm(true);
        }
        // The terminating signals wait from the look at the flags until pselect lets them
        // in with the others, so that one that comes in between still ends the wait.
        const sigset_t terminating = terminatingSignalSet();
        sigset_t before;
        sigprocmask(SIG_BLOCK, &terminating, &before);
        Wakeup wakeup = waitForSignalOr(forInput, forTheSecond, deadline);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (forTheSecond && wakeup != Wakeup::tick) setSecondAlarm(false);
        if (wakeup == Wakeup::resume) {
            takeTerminalBack();
            if (terminatedBy != 0) wakeup = Wakeup::terminate;
        }
        return wakeup;
    }

    Wakeup waitForSignalOr(bool forInput, bool forTheSecond, const timespec* deadline) {
        for (;;) {
            if (terminatedBy != 0) return Wakeup::terminate;
            if (stopAsked) {
                stopAsked = 0;
                return Wakeup::suspend;
            }
            if (continued) {
                continued = 0;
                return Wakeup::resume;
            }
            if (resized) {
                resized = 0;
                return Wakeup::resize;
            }
            if (forTheSecond && secondStarted) return Wakeup::tick;
            timespec left{};
            if (deadline != nullptr && !timeLeft(*deadline, left)) return Wakeup::tick;
            fd_set input;
            FD_ZERO(&input);
            FD_SET(STDIN_FILENO, &input);
            const int ready = pselect(forInput ? STDIN_FILENO + 1 : 0, forInput ? &input : nullptr, nullptr, nullptr,
                                      deadline != nullptr ? &left : nullptr, &whileWaiting_);
            if (ready > 0) return Wakeup::input;
            if (ready == 0) return Wakeup::tick;
            // A signal: the flags above say which. Anything else wrong with the input is
            // for the read to find.
            if (ready < 0 && errno != EINTR) return forInput ? Wakeup::input : Wakeup::tick;
        }
    }

    sigset_t maskAsFound_{};
    sigset_t whileWaiting_{};
    struct sigaction pipeActionAsFound_ {};
    TerminalMode mode_ = TerminalMode::quiet;
};

}  // namespace

std::unique_ptr<Host> openTerminal(bool plainText) { return std::make_unique<PosixTerminal>(plainText); }

int endBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;  // only if the signal did not end the process
}

}  // namespace fizz
