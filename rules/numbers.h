#pragma once

// What counts as a number in an answer, and in the record of one: plain text in, a value
// out, for the input routine and for the game files alike.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fizz {

// How a number is recognised at the start of some text: its value and its length.
template <typename Number>
struct Scanned {
    Number value;
    std::size_t length;
};
// An optional sign and decimal digits; nothing outside the 32-bit range.
std::optional<Scanned<std::int32_t>> scanInteger(std::string_view text);
// An optional sign, digits with an optional decimal point, and an optional exponent.
// No "nan", "inf", hexadecimal, or value beyond the range of a double.
std::optional<Scanned<double>> scanDecimal(std::string_view text);

// The number a whole answer holds: blanks around it, nothing else.
std::optional<std::int32_t> integerAnswer(std::string_view line);
std::optional<double> decimalAnswer(std::string_view line);

}  // namespace fizz
