#include "program/yes_or_no.h"

#include "console/console.h"
#include "console/host.h"

namespace fizz {

Reply askYesOrNo(std::string_view question) {
    out() << question << ' ';
    enterMode(TerminalMode::singleKey);
    host().dropTypedAhead();
    Reply reply = Reply::inputEnded;
    for (;;) {
        awaitInput();
        char key = 0;
        if (host().read(&key, 1) != 1) break;
        if (key == 'y' || key == 'Y' || key == '\r' || key == '\n') {
            reply = Reply::yes;
            out() << 'y';
            break;
        }
        if (key == 'n' || key == 'N') {
            reply = Reply::no;
            out() << 'n';
            break;
        }
    }
    enterMode(TerminalMode::quiet);
    out() << '\n';
    return reply;
}

}  // namespace fizz
