#include "rules/numbers.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace fizz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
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

}  // namespace fizz
