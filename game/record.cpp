/*
 * Builds and reads the one-line entries of a game's record. The writers join a fixed key to
 * numbers or typed text. progressOf walks a list of entries in order, tells each kind by its
 * leading key, and gathers how far the game went. exactDecimal writes doubles through the classic
 * locale so they read back the same anywhere.
 */
#include "game/record.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "game/daily.h"
#include "rules/numbers.h"

namespace fizz {
namespace {

// Each key includes its trailing space, so one starts_with test checks both the word and its
// separator.
constexpr std::string_view answerKey = "answer ";
constexpr std::string_view dayKey = "day ";
constexpr std::string_view verdictKey = "verdict ";
constexpr std::string_view dailyKey = "daily ";

// Every number goes through the classic locale: a record reads the same everywhere.
std::ostringstream classicStream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// The whole number that follows a word of an entry, after one space.
std::optional<std::int32_t> numberAfter(std::string_view entry, std::string_view word) {
    // Finds the first occurrence of the word and a space, e.g. "cash " in "day 3 cash 1530 prices
    // 12 20 735", then scans the integer after it: 1530.
    const auto at = entry.find(std::string(word) + ' ');
    if (at == std::string_view::npos) return std::nullopt;
    const auto number = scanInteger(entry.substr(at + word.size() + 1));
    if (!number) return std::nullopt;
    return number->value;
}

}  // namespace

std::string exactDecimal(double value) {
    // Takes the first precision whose text scanDecimal reads back whole and to the same double;
    // 20.1 already succeeds at precision 6 as "20.1".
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

std::string answerEntry(std::string_view typed) { return std::string(answerKey) + std::string(typed); }

std::optional<std::string_view> answerText(std::string_view entry) {
    if (!entry.starts_with(answerKey)) return std::nullopt;
    return entry.substr(answerKey.size());
}

std::string dayEntry(std::int32_t day, std::int32_t cash, std::int32_t sugarPrice, std::int32_t waterPrice,
                     std::int32_t lemonPrice) {
    return std::string(dayKey) + std::to_string(day) + " cash " + std::to_string(cash) + " prices " +
           std::to_string(sugarPrice) + " " + std::to_string(waterPrice) + " " + std::to_string(lemonPrice);
}

std::string verdictEntry(bool won, std::int32_t finalCash) {
    return std::string(verdictKey) + (won ? "won " : "lost ") + std::to_string(finalCash);
}

std::string dailyEntry(std::uint32_t seed) { return std::string(dailyKey) + dailyDate(seed); }

Progress progressOf(std::span<const std::string> entries) {
    Progress progress;
    for (const std::string& entry : entries) {
        if (entry.starts_with(answerKey)) {
            // Only the first answer gives numDays, since the number of days is the first question
            // asked.
            if (++progress.answers == 1) progress.numDays = integerAnswer(*answerText(entry));
        } else if (entry.starts_with(dayKey)) {
            const auto day = numberAfter(entry, "day");
            const auto cash = numberAfter(entry, "cash");
            // A day entry missing either number is skipped, keeping the values of the previous
            // day.
            if (day && cash) {
                progress.day = *day;
                progress.cash = *cash;
                if (*day == 1) progress.startCash = *cash;
            }
        } else if (entry.starts_with(verdictKey)) {
            progress.finished = true;
            progress.won = entry.starts_with(std::string(verdictKey) + "won ");
            // An unreadable final cash counts as 0 rather than failing the whole record.
            progress.finalCash = numberAfter(entry, progress.won ? "won" : "lost").value_or(0);
        } else if (entry.starts_with(dailyKey)) {
            progress.daily = entry.substr(dailyKey.size());
        } else if (entry == endedEntry) {
            progress.ended = true;
        }
    }
    return progress;
}

}  // namespace fizz
