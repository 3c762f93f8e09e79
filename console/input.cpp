#include "console/input.h"

#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/answer.h"
#include "console/host.h"
#include "console/lines.h"
#include "rules/numbers.h"

namespace fizz {
namespace {

using detail::console;

// A line longer than this is not an answer; it also bounds what a single line without an
// end can make us hold.
constexpr std::size_t longestLine = 64 * 1024;
// How long the rest of a key sequence may take to follow its Esc.
constexpr int escapeSequenceMillis = 50;

void consumeInput(std::size_t count) { console().unreadInput.erase(0, count); }

// Takes what has arrived into the game's own buffer; false at the end of input.
bool readMore() {
    auto& state = console();
    if (state.inputEnded) return false;
    char chunk[4096];
    const std::size_t got = host().read(chunk, sizeof chunk);
    if (got == 0) {
        state.inputEnded = true;
        return false;
    }
    state.unreadInput.append(chunk, got);
    return true;
}

void ringBell() {
    if (detail::drawing()) detail::appendControl("\a");
}

// The game shows and edits the answer when the player types at the terminal it writes
// to: drawn in place, or in plain lines after its question, so that keys typed ahead or
// pasted are shown with the question they answer, not all at once under the first.
// Otherwise the terminal's own line editing, or a file, gives whole lines.
bool gameEditsAnswers() {
    return host().inputIsTerminal() && (detail::drawing() || (detail::plainLines() && host().outputIsTerminal()));
}

// One answer typed on the terminal, key by key, until Enter. A run of keys refused
// (a paste longer than the answer's room) rings the bell once, not once a key.
std::string editAnswer(AnswerOnScreen& answer) {
    const bool inLine = detail::plainLines();
    if (inLine) detail::writeNews(console());
    bool refusing = false;
    for (;;) {
        const std::string before = inLine ? answer.text() : std::string();
        const Key key = readKey();
        if (inLine && key.kind == Key::Kind::enter) detail::endTypedAnswer(console());
        switch (key.kind) {
            case Key::Kind::character: {
                const bool taken = answer.add(key.text);
                if (!taken && !refusing) ringBell();
                refusing = !taken;
                break;
            }
            case Key::Kind::enter: return answer.text();
            case Key::Kind::erase: answer.eraseLast(); refusing = false; break;
            case Key::Kind::eraseWord: answer.eraseWord(); refusing = false; break;
            case Key::Kind::eraseAnswer: answer.eraseAll(); refusing = false; break;
            case Key::Kind::endOfInput:
                if (answer.empty()) throw EndOfInput{};
                break;
            case Key::Kind::repaint:
                if (detail::drawing()) detail::appendControl(detail::repaintFrame());
                break;
            case Key::Kind::other: break;
        }
        if (inLine) detail::echoTyping(console(), before, answer.text());
    }
}

struct Line {
    std::string text;
    bool whole = true;  // false when it ran past the longest line an answer can be
};

// The next line of input, without its end. A last line without an end counts as well.
Line takeLine() {
    auto& state = console();
    Line line;
    for (;;) {
        const auto end = state.unreadInput.find('\n');
        if (end != std::string::npos) {
            if (line.whole) line.text = state.unreadInput.substr(0, end);
            consumeInput(end + 1);
            return line;
        }
        if (state.unreadInput.size() >= longestLine) {
            line.whole = false;
            line.text = state.unreadInput.substr(0, longestLine);
            consumeInput(state.unreadInput.size());
        }
        if (!state.inputEnded) awaitInput();
        if (!readMore()) {
            if (line.whole && state.unreadInput.empty()) throw EndOfInput{};
            if (line.whole) line.text = state.unreadInput;
            consumeInput(state.unreadInput.size());
            return line;
        }
    }
}

// Text of an answer on the screen model as a terminal shows what is typed (control
// characters as ^X), as far as the row allows.
void putOnScreen(AnswerOnScreen& answer, std::string_view text) {
    const std::string shown = ScreenModel::echoed(text);
    for (std::size_t at = 0; at < shown.size();) {
        const auto character = decodeKey(std::string_view(shown).substr(at), EditingKeys{}, true);
        if (character->key.kind == Key::Kind::character) answer.add(character->key.text);
        at += character->length;
    }
}

// A line that came whole from a file or from the terminal's own line editing: the
// screen model learns of it, and when it came from a file the game shows it.
std::string showLine(AnswerOnScreen& answer, const Line& line) {
    // Plain lines: the question is written before its answer, even one a file gave at once.
    if (detail::plainLines()) detail::writeNews(console());
    putOnScreen(answer, line.text);
    if (detail::plainLines()) detail::noteAnswer(console(), line.text);
    return line.whole ? line.text : std::string();
}

// While a line is typed at a terminal whose own line editing serves.
class TerminalLineEditing {
public:
    explicit TerminalLineEditing(bool wanted) : wanted_(wanted) {
        if (wanted_) enterMode(TerminalMode::lineEditing);
    }
    ~TerminalLineEditing() {
        if (wanted_) enterMode(TerminalMode::quiet);
    }
    TerminalLineEditing(const TerminalLineEditing&) = delete;
    TerminalLineEditing& operator=(const TerminalLineEditing&) = delete;

private:
    bool wanted_;
};

template <typename Number>
TypedAnswer<Number> readNumber(std::optional<Number> (*parse)(std::string_view), int endColumn) {
    const bool editing = gameEditsAnswers();
    const TerminalLineEditing lineEditing(!editing && host().inputIsTerminal());
    for (;;) {
        AnswerOnScreen answer(endColumn);
        const std::string typed = editing ? editAnswer(answer) : showLine(answer, takeLine());
        if (const auto number = parse(typed)) {
            // Where Enter takes the cursor: the start of the next line.
            out() << '\n';
            return {*number, typed};
        }
        answer.eraseAll();
        // Plain lines cannot take a line back: the question is asked again below it.
        if (detail::plainLines()) console().lines.askAgain = true;
    }
}

}  // namespace

std::int32_t readInteger(int endColumn) { return readNumber(integerAnswer, endColumn).value; }
double readDecimal(int endColumn) { return readNumber(decimalAnswer, endColumn).value; }
TypedAnswer<std::int32_t> readTypedInteger(int endColumn) { return readNumber(integerAnswer, endColumn); }
TypedAnswer<double> readTypedDecimal(int endColumn) { return readNumber(decimalAnswer, endColumn); }

void showAnswer(std::string_view typed, int endColumn, const std::function<void()>& afterEachKey) {
    auto& state = console();
    if (state.showsNothing) return;
    // Plain lines: the question first, and the answer once it is whole, as no terminal
    // echoed it: nobody typed it now.
    const bool inLines = detail::plainLines();
    if (inLines) detail::writeNews(state);
    AnswerOnScreen answer(endColumn);
    for (const char key : typed) {
        putOnScreen(answer, std::string_view(&key, 1));
        if (inLines) detail::noteAnswerKey(state);
        if (afterEachKey) afterEachKey();
    }
    if (inLines) detail::showRecordedAnswer(state, typed);
    out() << '\n';
}

Key readKey() {
    auto& state = console();
    const EditingKeys editing = host().editingKeys();
    for (;;) {
        if (const auto decoded = decodeKey(state.unreadInput, editing, state.inputEnded)) {
            consumeInput(decoded->length);
            return decoded->key;
        }
        // The start of a key: the rest comes at once, or what came stands as it is.
        if (!state.unreadInput.empty() && !host().inputWithin(escapeSequenceMillis)) {
            const auto decoded = decodeKey(state.unreadInput, editing, true);
            consumeInput(decoded->length);
            return decoded->key;
        }
        if (state.unreadInput.empty()) {
            awaitInput();
            // Keys kept while the terminal was too small: taken at once, as a read now
            // would wait for yet another key.
            if (!state.unreadInput.empty()) continue;
        }
        if (!readMore() && state.unreadInput.empty()) throw EndOfInput{};
    }
}

bool keysAskToHurry() {
    auto& state = console();
    readMore();
    const EditingKeys editing = host().editingKeys();
    bool hurry = false;
    for (std::string_view keys = state.unreadInput; !keys.empty();) {
        const auto decoded = decodeKey(keys, editing, true);
        hurry = hurry || decoded->key.kind == Key::Kind::enter || decoded->key.text == " ";
        keys.remove_prefix(decoded->length);
    }
    state.unreadInput.clear();
    return hurry;
}

void pause() {
    auto& state = console();
    const bool waits = host().inputIsTerminal() && watched();
    if (waits) {
        // With the input at its end there is no key to wait for.
        if (state.inputEnded) throw EndOfInput{};
        // The key must be one pressed after the prompt appeared: earlier ones are dropped.
        state.unreadInput.clear();
        enterMode(TerminalMode::singleKey);
        host().dropTypedAhead();
    }
    out() << asking(pausePrompt);
    flushOutput();
    if (waits) {
        readKey();
        enterMode(TerminalMode::quiet);
    }
    out() << '\n';
}

}  // namespace fizz
