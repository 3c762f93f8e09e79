#include "program/yes_or_no.h"

#include <optional>

#include "console/console.h"
#include "console/host.h"
#include "console/input.h"

namespace fizz {

Reply askYesOrNo(std::string_view question) {
    out() << question << ' ';
    enterMode(TerminalMode::singleKey);
    host().dropTypedAhead();
    std::optional<Reply> reply;
    try {
        while (!reply) {
            const Key key = readKey();
            if (key.kind == Key::Kind::enter || key.text == "y" || key.text == "Y") reply = Reply::yes;
            if (key.text == "n" || key.text == "N") reply = Reply::no;
        }
        out() << (*reply == Reply::yes ? 'y' : 'n');
    } catch (const EndOfInput&) {
    } catch (const Terminated&) {
        // As at the end of input, the question's line is ended, as far as the output can
        // still be written; then the program ends by the signal.
        try {
            enterMode(TerminalMode::quiet);
            out() << '\n';
            finishOutput();
        } catch (const OutputFailed&) {
        } catch (const Terminated&) {
        }
        throw;
    }
    enterMode(TerminalMode::quiet);
    out() << '\n';
    return reply.value_or(Reply::inputEnded);
}

}  // namespace fizz
