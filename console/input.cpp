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

namespace fizz {
namespace {

using detail::console;

// A line longer than this is not an answer; it also bounds what a single line without an
// end can make us hold.
constexpr std::size_t longestLine = 64 * 1024;
// How long the rest of a key sequence may take to follow its Esc.
constexpr int escapeSequenceMillis = 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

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

// The game shows and edits the answer when it draws on the terminal the player types
// at; otherwise the terminal's own line editing, or a file, gives whole lines.
bool gameEditsAnswers() { return host().inputIsTerminal() && detail::drawing(); }

// One answer typed on the terminal, key by key, until Enter.
std::string editAnswer(AnswerOnScreen& answer) {
    for (;;) {
        const Key key = readKey();
        switch (key.kind) {
            case Key::Kind::character:
                if (!answer.add(key.text)) ringBell();
                break;
            case Key::Kind::enter: return answer.text();
            case Key::Kind::erase: answer.eraseLast(); break;
            case Key::Kind::eraseWord: answer.eraseWord(); break;
            case Key::Kind::eraseAnswer: answer.eraseAll(); break;
            case Key::Kind::endOfInput:
                if (answer.empty()) throw EndOfInput{};
                break;
            case Key::Kind::repaint: detail::appendControl(detail::repaintFrame()); break;
            case Key::Kind::other: break;
        }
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

// A line that came whole from a file or from the terminal's own line editing: the
// screen model learns of it, and when it came from a file the game shows it, as a
// terminal shows what is typed (control characters as ^X), as far as the row allows.
std::string showLine(AnswerOnScreen& answer, const Line& line) {
    // Plain lines: the question is written before its answer, even one a file gave at once.
    if (detail::plainLines()) detail::writeNews(console());
    const std::string shown = ScreenModel::echoed(line.text);
    for (std::size_t at = 0; at < shown.size();) {
        const auto character = decodeKey(std::string_view(shown).substr(at), EditingKeys{}, true);
        if (character->key.kind == Key::Kind::character) answer.add(character->key.text);
        at += character->length;
    }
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
TypedAnswer<Number> readNumber(std::optional<Number> (*parse)(std::string_view)) {
    const bool editing = gameEditsAnswers();
    const TerminalLineEditing lineEditing(!editing && host().inputIsTerminal());
    for (;;) {
        AnswerOnScreen answer;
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

template <typename Number>
std::optional<Number> whole(std::string_view line, std::optional<Scanned<Number>> (*scan)(std::string_view)) {
    std::size_t first = 0;
    std::size_t end = line.size();
    while (first < end && isBlank(line[first])) ++first;
    while (end > first && isBlank(line[end - 1])) --end;
    const std::string_view number = line.substr(first, end - first);
    const auto scanned = scan(number);
    if (!scanned || scanned->length != number.size()) return std::nullopt;
    return scanned->value;
}

// The value of unsigned decimal digits with an optional point and exponent, already
// checked. Converted in the classic locale, so a decimal point is a point wherever the
// game runs. Standard libraries disagree on how they report a value out of range, so
// that is judged here from the value: beyond the largest double, or so small that
// nothing but zero is left of digits that were not all zero.
std::optional<double> decimalValue(std::string_view digits) {
    std::istringstream stream{std::string(digits)};
    stream.imbue(std::locale::classic());
    double value = 0;
    stream >> value;
    const bool tooLarge = std::isinf(value) || (stream.fail() && value == std::numeric_limits<double>::max());
    const bool tooSmall = value == 0 && digits.substr(0, digits.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos;
    if (tooLarge || tooSmall) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Scanned<std::int32_t>> scanInteger(std::string_view text) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t digits = digitsFrom(text, at);
    if (digits == 0) return std::nullopt;

    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return Scanned<std::int32_t>{static_cast<std::int32_t>(value), at + digits};
}

std::optional<Scanned<double>> scanDecimal(std::string_view text) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t numberStart = at;

    std::size_t mantissaDigits = digitsFrom(text, at);
    at += mantissaDigits;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = digitsFrom(text, at + 1);
        mantissaDigits += fraction;
        at += 1 + fraction;
    }
    if (mantissaDigits == 0) return std::nullopt;

    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponentAt = at + 1;
        if (exponentAt < text.size() && (text[exponentAt] == '-' || text[exponentAt] == '+')) ++exponentAt;
        const std::size_t exponentDigits = digitsFrom(text, exponentAt);
        if (exponentDigits > 0) at = exponentAt + exponentDigits;
    }

    const auto value = decimalValue(text.substr(numberStart, at - numberStart));
    if (!value) return std::nullopt;
    return Scanned<double>{negative ? -*value : *value, at};
}

std::optional<std::int32_t> integerAnswer(std::string_view line) { return whole(line, scanInteger); }
std::optional<double> decimalAnswer(std::string_view line) { return whole(line, scanDecimal); }

std::int32_t readInteger() { return readNumber(integerAnswer).value; }
double readDecimal() { return readNumber(decimalAnswer).value; }
TypedAnswer<std::int32_t> readTypedInteger() { return readNumber(integerAnswer); }
TypedAnswer<double> readTypedDecimal() { return readNumber(decimalAnswer); }

void showAnswer(std::string_view typed, const std::function<void()>& afterEachKey) {
    AnswerOnScreen answer;
    for (const char key : typed) {
        showLine(answer, Line{std::string(1, key)});
        if (afterEachKey) afterEachKey();
    }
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
        if (state.unreadInput.empty()) awaitInput();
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
