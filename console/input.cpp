#include "console/input.h"

#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "console/host.h"

namespace fizz {
namespace {

using detail::console;

// A number longer than this is not read as one; it also bounds what a single line
// without an end can make us hold.
constexpr std::size_t longestLine = 64 * 1024;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

// What the player's typing put on the screen since the question, so that it can be
// wiped. Rows are counted from the first line ever shown, so a scroll moves nothing.
class TypedAnswer {
public:
    TypedAnswer() { startAgain(); }

    void show(std::string_view typed) {
        shownAny_ = shownAny_ || !typed.empty();
        const auto lineEnd = typed.find('\n');
        if (lineEnd == std::string_view::npos || end_) {
            showTyped(typed);
            return;
        }
        showTyped(typed.substr(0, lineEnd));
        end_ = here();
        showTyped(typed.substr(lineEnd));
    }

    void wipe() {
        if (shownAny_) wipeTyped(onScreen(start_), onScreen(end_ ? *end_ : here()));
        startAgain();
    }

private:
    struct Place {
        int column;
        long long row;
    };

    static Place here() { return {screen().cursor().column, screen().cursor().row + screen().scrolledLines()}; }
    static ScreenModel::Position onScreen(Place place) {
        const long long row = place.row - screen().scrolledLines();
        if (row < 0) return {0, 0};  // scrolled off the top
        return {place.column, static_cast<int>(row)};
    }
    void startAgain() {
        start_ = here();
        end_.reset();
        shownAny_ = false;
    }

    Place start_{};
    std::optional<Place> end_;  // where the echo of the first line ended
    bool shownAny_ = false;
};

void consumeInput(std::size_t count) {
    auto& state = console();
    state.unreadInput.erase(0, count);
    state.unreadInputShown = state.unreadInputShown > count ? state.unreadInputShown - count : 0;
}

// Input that is not a terminal is shown by the game, a line at a time, as it is read:
// a game played from a file looks as if it had been typed.
void showLineFromFile(TypedAnswer& answer) {
    auto& state = console();
    if (host().inputIsTerminal()) return;
    const auto lineEnd = state.unreadInput.find('\n');
    const std::size_t end = lineEnd == std::string::npos ? state.unreadInput.size() : lineEnd + 1;
    if (state.unreadInputShown >= end) return;
    answer.show(std::string_view(state.unreadInput).substr(state.unreadInputShown, end - state.unreadInputShown));
    state.unreadInputShown = end;
}

// Reads what the player types next. A terminal echoed it as it was typed; the screen
// model learns of it now.
bool readMore(TypedAnswer& answer) {
    auto& state = console();
    if (state.inputEnded) return false;
    awaitInput();
    char chunk[4096];
    const std::size_t got = host().read(chunk, sizeof chunk);
    if (got == 0) {
        state.inputEnded = true;
        return false;
    }
    const std::string_view text(chunk, got);
    state.unreadInput.append(text);
    if (host().inputIsTerminal()) {
        answer.show(text);
        state.unreadInputShown = state.unreadInput.size();
    }
    return true;
}

void dropRestOfLine(TypedAnswer& answer) {
    auto& state = console();
    for (;;) {
        showLineFromFile(answer);
        const auto lineEnd = state.unreadInput.find('\n');
        if (lineEnd != std::string::npos) {
            consumeInput(lineEnd + 1);
            return;
        }
        consumeInput(state.unreadInput.size());
        if (!readMore(answer)) return;
    }
}

// Typing is echoed while a number is read, and only then.
class TypingMode {
public:
    TypingMode() { enterMode(TerminalMode::lineEditing); }
    ~TypingMode() { enterMode(TerminalMode::quiet); }
    TypingMode(const TypingMode&) = delete;
    TypingMode& operator=(const TypingMode&) = delete;
};

template <typename Number, typename Scan>
Number readNumber(Scan scan) {
    auto& state = console();
    // Unless the line typed last holds more, only what is typed once the question is on
    // the screen answers it.
    if (state.unreadInput.find_first_not_of(" \t\r\v\f\n") == std::string::npos) {
        consumeInput(state.unreadInput.size());
        host().dropTypedAhead();
    }
    const TypingMode typing;
    TypedAnswer answer;
    for (;;) {
        // The whole line first, so a number is never cut where one read happened to end.
        while (state.unreadInput.find('\n') == std::string::npos && state.unreadInput.size() < longestLine &&
               readMore(answer)) {
        }
        if (state.unreadInput.empty()) throw EndOfInput{};
        showLineFromFile(answer);
        std::size_t blanks = 0;
        while (blanks < state.unreadInput.size() && isBlank(state.unreadInput[blanks])) ++blanks;
        consumeInput(blanks);
        if (state.unreadInput.empty()) continue;
        if (state.unreadInput.front() == '\n') {
            consumeInput(1);
            answer.wipe();
            continue;
        }
        if (const auto number = scan(std::string_view(state.unreadInput))) {
            consumeInput(number->length);
            return number->value;
        }
        dropRestOfLine(answer);
        answer.wipe();
    }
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

std::int32_t readInteger() { return readNumber<std::int32_t>(scanInteger); }

double readDecimal() { return readNumber<double>(scanDecimal); }

void pause() {
    auto& state = console();
    const bool waits = host().inputIsTerminal();
    if (waits) {
        // With the input at its end there is no key to wait for.
        if (state.inputEnded) throw EndOfInput{};
        // The key must be one pressed after the prompt appeared, not typed earlier.
        consumeInput(state.unreadInput.size());
        enterMode(TerminalMode::singleKey);
        host().dropTypedAhead();
    }
    out() << asking("Press any key to continue . . . ");
    flushOutput();
    if (waits) {
        awaitInput();
        char key = 0;
        const bool pressed = host().read(&key, 1) == 1;
        enterMode(TerminalMode::quiet);
        if (!pressed) throw EndOfInput{};
    }
    out() << '\n';
}

}  // namespace fizz
