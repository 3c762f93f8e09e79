#include "program/yes_or_no.h"

#include <optional>

#include "console/console.h"
#include "console/host.h"
#include "console/input.h"

namespace fizz {

Reply askYesOrNo(std::string_view question, TerminalSize smallest) {
    const AskingOnLine onLine;
    std::optional<Reply> reply;
    try {
        waitUntilLargeEnough(smallest);
        // In lines that fit the smallest terminal, the key shown after the last one
        // included: no terminal large enough wraps them, so they stay where they are.
        const auto lines = wrapWords(question, smallest.columns - 2);
        for (std::size_t line = 0; line < lines.size(); ++line) out() << (line > 0 ? "\n" : "") << lines[line];
        out() << ' ';
        enterMode(TerminalMode::singleKey);
        host().dropTypedAhead();
        while (!reply) {
            const Key key = readKey();
            if (key.kind == Key::Kind::endOfInput) break;
            if (key.kind == Key::Kind::enter || key.text == "y" || key.text == "Y") reply = Reply::yes;
            if (key.text == "n" || key.text == "N") reply = Reply::no;
        }
        if (reply) out() << (*reply == Reply::yes ? 'y' : 'n');
    } catch (const EndOfInput&) {
    } catch (const Terminated&) {
        // What the shell says next starts a line of its own.
        try {
            leaveOnFreshLine();
            flushOutput();
        } catch (const OutputFailed&) {
        } catch (const Terminated&) {
        }
        throw;
    }
    enterMode(TerminalMode::quiet);
    leaveOnFreshLine();
    return reply.value_or(Reply::inputEnded);
}

}  // namespace fizz
