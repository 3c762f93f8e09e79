#include "console/input.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/host.h"

namespace fizz {
namespace {

// A number longer than this is not read as one; it also bounds what a single line
// without an end can make us hold.
constexpr std::size_t longestLine = 64 * 1024;

std::string pending;  // read from the terminal, not yet taken by a read
bool inputEnded = false;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

// Reads what the player types next into `pending`. On a terminal what is read was also
// echoed at the cursor, so it is noted in `typedHere` for a possible wipe.
bool readMore(std::string& typedHere) {
    if (inputEnded) return false;
    flushOutput();
    char chunk[4096];
    const std::size_t got = host().read(chunk, sizeof chunk);
    if (got == 0) {
        inputEnded = true;
        return false;
    }
    const std::string_view text(chunk, got);
    pending.append(text);
    if (host().inputIsTerminal()) {
        noteEchoed(text);
        typedHere.append(text);
    }
    return true;
}

void dropRestOfLine(std::string& typedHere) {
    for (;;) {
        const auto lineEnd = pending.find('\n');
        if (lineEnd != std::string::npos) {
            pending.erase(0, lineEnd + 1);
            return;
        }
        pending.clear();
        if (!readMore(typedHere)) return;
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

template <typename Number, typename Scan>
Number readNumber(Scan scan) {
    // Unless the line typed last holds more, only what is typed once the question is on
    // the screen answers it.
    if (pending.find_first_not_of(" \t\r\v\f\n") == std::string::npos) {
        pending.clear();
        host().prepareToRead();
    }
    const InputPlace place = inputPlace();
    std::string typedHere;
    auto startAgain = [&] {
        if (!typedHere.empty()) wipeTyped(place, typedHere);
        typedHere.clear();
    };
    for (;;) {
        std::size_t blanks = 0;
        while (blanks < pending.size() && isBlank(pending[blanks])) ++blanks;
        pending.erase(0, blanks);
        if (pending.empty()) {
            if (!readMore(typedHere)) throw EndOfInput{};
            continue;
        }
        if (pending.front() == '\n') {
            pending.erase(0, 1);
            startAgain();
            continue;
        }
        // The whole line first, so a number is never cut where one read happened to end.
        while (pending.find('\n') == std::string::npos && pending.size() < longestLine && readMore(typedHere)) {
        }
        if (const auto number = scan(std::string_view(pending))) {
            pending.erase(0, number->length);
            return number->value;
        }
        dropRestOfLine(typedHere);
        startAgain();
    }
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
    const bool waits = host().inputIsTerminal();
    if (waits) {
        // With the input at its end there is no key to wait for.
        if (inputEnded) throw EndOfInput{};
        // The key must be one pressed after the prompt appeared, not typed earlier.
        pending.clear();
        host().prepareForKey();
    }
    out() << "Press any key to continue . . . ";
    flushOutput();
    if (waits && !host().waitForKey()) throw EndOfInput{};
    out() << '\n';
}

void resetInput() {
    pending.clear();
    inputEnded = false;
}

}  // namespace fizz
