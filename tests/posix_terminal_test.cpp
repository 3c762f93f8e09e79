// The POSIX terminal's stop and continue, each case in a child process of its own, since
// a stop that goes wrong stops the process for good.

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/terminal.h"

namespace {

// How a child that opens the terminal, perhaps is continued first, then stops as for
// Ctrl-Z, ends: whether it stopped, and whether it came back from the stop.
struct Stopping {
    bool stopped = false;
    bool cameBack = false;
};

Stopping stopAfter(bool continuedFirst) {
    Stopping result;
    const pid_t child = fork();
    if (child == 0) {
        // A process group of its own under this one, so that a stop is not dropped as it
        // is in a group nobody could continue (an orphaned one, as under CI); and no
        // terminal, which a group in the background could not take.
        setpgid(0, 0);
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        auto terminal = fizz::openTerminal(true);
        // A continue that comes before the game gets round to stopping: the shell's fg,
        // typed at once. It waits, blocked, as signals do between two waits.
        if (continuedFirst) std::raise(SIGCONT);
        terminal->suspend();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) != child) return result;
    if (WIFSTOPPED(status)) {
        result.stopped = true;
        kill(child, SIGCONT);
        if (waitpid(child, &status, 0) != child) return result;
    }
    result.cameBack = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

TEST(PosixTerminal, StopsForCtrlZUnlessContinuedMeanwhile) {
    const struct {
        bool continuedFirst;
        bool stops;
    } cases[] = {
        {false, true},  // stopped until continued, and back from the stop
        {true, false},  // stopped after the continue, nothing would wake it
    };
    for (const auto& each : cases) {
        const Stopping result = stopAfter(each.continuedFirst);
        EXPECT_EQ(result.stopped, each.stops) << "continued first: " << each.continuedFirst;
        EXPECT_TRUE(result.cameBack) << "continued first: " << each.continuedFirst;
    }
}

}  // namespace
