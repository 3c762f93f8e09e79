#include "game/record.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "console/input.h"

namespace fizz {
namespace {

constexpr std::string_view answerKey = "answer ";
constexpr std::string_view dayKey = "day ";
constexpr std::string_view verdictKey = "verdict ";

// Every number goes through the classic locale: a record reads the same everywhere.
std::ostringstream classicStream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

template <typename Number, typename Scan>
std::optional<Number> answerOf(std::string_view entry, Scan scan) {
    if (!entry.starts_with(answerKey)) return std::nullopt;
    entry.remove_prefix(answerKey.size());
    const auto number = scan(entry);
    if (!number || number->length != entry.size()) return std::nullopt;
    return number->value;
}

// The whole number that follows a word of an entry, after one space.
std::optional<std::int32_t> numberAfter(std::string_view entry, std::string_view word) {
    const auto at = entry.find(std::string(word) + ' ');
    if (at == std::string_view::npos) return std::nullopt;
    const auto number = scanInteger(entry.substr(at + word.size() + 1));
    if (!number) return std::nullopt;
    return number->value;
}

}  // namespace

std::string exactDecimal(double value) {
    for (int precision = 6; precision <= 17; ++precision) {
        auto stream = classicStream();
        stream << std::setprecision(precision) << value;
        const auto back = scanDecimal(stream.str());
        if (back && back->length == stream.str().size() && back->value == value) return stream.str();
    }
    auto stream = classicStream();
    stream << std::setprecision(17) << value;
    return stream.str();
}

std::string answerEntry(std::int32_t answer) { return std::string(answerKey) + std::to_string(answer); }

std::string answerEntry(double answer) { return std::string(answerKey) + exactDecimal(answer); }

std::string dayEntry(std::int32_t day, std::int32_t cash, std::int32_t sugarPrice, std::int32_t waterPrice,
                     std::int32_t lemonPrice) {
    return std::string(dayKey) + std::to_string(day) + " cash " + std::to_string(cash) + " prices " +
           std::to_string(sugarPrice) + " " + std::to_string(waterPrice) + " " + std::to_string(lemonPrice);
}

std::string verdictEntry(bool won, std::int32_t finalCash) {
    return std::string(verdictKey) + (won ? "won " : "lost ") + std::to_string(finalCash);
}

std::optional<std::int32_t> integerAnswer(std::string_view entry) { return answerOf<std::int32_t>(entry, scanInteger); }

std::optional<double> decimalAnswer(std::string_view entry) { return answerOf<double>(entry, scanDecimal); }

Progress progressOf(std::span<const std::string> entries) {
    Progress progress;
    for (const std::string& entry : entries) {
        if (entry.starts_with(answerKey)) {
            if (++progress.answers == 1) progress.numDays = integerAnswer(entry);
        } else if (entry.starts_with(dayKey)) {
            const auto day = numberAfter(entry, "day");
            const auto cash = numberAfter(entry, "cash");
            if (day && cash) {
                progress.day = *day;
                progress.cash = *cash;
            }
        } else if (entry.starts_with(verdictKey)) {
            progress.finished = true;
        } else if (entry == endedEntry) {
            progress.ended = true;
        }
    }
    return progress;
}

}  // namespace fizz
