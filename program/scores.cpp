/*
 * Reads and writes the lines of the scores file and turns them into the --scores table.
 * formatRecord writes a record as one line, and parseRecord reads such a line back, refusing any
 * line not exactly of that form. standingsOf splits the text that readScoresFile returns into
 * lines, keeps those that parse, counts the rest, and ranks the games by moneyPerDay. scoresTable
 * then lays out the best games with alignColumns, marking the ranks whose game is not kept.
 */
#include "program/scores.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "rules/numbers.h"
#include "game/record.h"
#include "program/scores_file.h"
#include "program/table_text.h"

namespace fizz {
namespace {

// How many ranked games standingsOf keeps; played and won still count every readable line.
constexpr std::size_t bestShown = 10;

// Every number goes through the classic locale: the file reads the same everywhere.
std::ostringstream classicStream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// Text of this shape, d standing for a digit.
bool hasShape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

bool isTimestamp(std::string_view text) { return hasShape(text, "dddd-dd-ddTdd:dd:ddZ"); }

// "key=value" with this key: the value, or nothing.
std::optional<std::string_view> valueOf(std::string_view field, std::string_view key) {
    // The key must be followed at once by '=': "seed" alone or "seeds=1" give nothing, while
    // "seed=" gives an empty value, which wholeNumber then refuses.
    if (!field.starts_with(key) || field.size() <= key.size() || field[key.size()] != '=') return std::nullopt;
    return field.substr(key.size() + 1);
}

template <typename Integer>
std::optional<Integer> wholeNumber(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    const bool negative = digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    // At most eleven digits, so the 64-bit sum cannot overflow before the range of Integer is
    // checked. A lone '-' or any other character gives nothing; for std::uint32_t any negative
    // value fails that check.
    if (digits.empty() || digits.size() > 11) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max()) return std::nullopt;
    return static_cast<Integer>(value);
}

// Splits at each single space. Two spaces in a row give an empty field, and a leading space gives
// an empty first field; parseRecord refuses both. One trailing space adds no field.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const auto space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return fields;
}

}  // namespace

std::string utcTimestamp(std::time_t when) {
    char text[32] = "1970-01-01T00:00:00Z";
    // If gmtime returns null, the text keeps its epoch value, so the line still has the timestamp
    // shape that parseRecord asks for.
    if (const std::tm* utc = std::gmtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
    return text;
}

std::string formatRecord(const ScoreRecord& record) {
    auto stream = classicStream();
    stream << record.ended << " seed=" << record.seed << " days=" << record.days << " goal=" << exactDecimal(record.goal)
           << " start=" << record.startCash << " final=" << record.finalCash << (record.won ? " won" : " lost");
    if (!record.daily.empty()) stream << " daily=" << record.daily;
    stream << '\n';
    return stream.str();
}

std::optional<ScoreRecord> parseRecord(std::string_view line) {
    // A file written with CRLF line ends still reads, because the carriage return is dropped
    // before splitting.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto fields = fieldsOf(line);
    // Only seven fields, or eight with the daily market's date, are accepted; a first field not of
    // timestamp shape is refused too.
    if (fields.size() < 7 || fields.size() > 8 || !isTimestamp(fields[0])) return std::nullopt;
    const auto seed = wholeNumber<std::uint32_t>(valueOf(fields[1], "seed"));
    const auto days = wholeNumber<std::int32_t>(valueOf(fields[2], "days"));
    const auto goalText = valueOf(fields[3], "goal");
    const auto goal = goalText ? scanDecimal(*goalText) : std::nullopt;
    const auto start = wholeNumber<std::int32_t>(valueOf(fields[4], "start"));
    const auto final = wholeNumber<std::int32_t>(valueOf(fields[5], "final"));
    const bool won = fields[6] == "won";
    // The goal's scanned length must equal its field's, so text after the number, as in goal=100x,
    // is refused rather than cut off.
    if (!seed || !days || !goal || goal->length != goalText->size() || !start || !final) return std::nullopt;
    if (!won && fields[6] != "lost") return std::nullopt;
    // A game on the daily market says so, with its date, after the result.
    std::string daily;
    if (fields.size() == 8) {
        const auto date = valueOf(fields[7], "daily");
        if (!date || !hasShape(*date, "dddd-dd-dd")) return std::nullopt;
        daily = *date;
    }
    return ScoreRecord{std::string(fields[0]), *seed, *days, goal->value, *start, *final, won, daily};
}

double moneyPerDay(const ScoreRecord& record) {
    const double made = static_cast<double>(record.finalCash) - static_cast<double>(record.startCash);
    // Days of 0 or fewer divide by 1. Example: start 1234, final 2345 and 5 days give 1111 / 5 =
    // 222.2 cents a day; a loss gives a negative rate.
    return made / std::max(record.days, 1);
}

Standings standingsOf(std::string_view contents) {
    Standings standings;
    while (!contents.empty()) {
        const auto end = contents.find('\n');
        const std::string_view line = contents.substr(0, end);
        // The last line may lack its line feed and is read all the same.
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        // Blank lines are passed over without counting as skipped.
        if (line.empty() || line == "\r") continue;
        if (auto record = parseRecord(line)) {
            standings.won += record->won ? 1 : 0;
            standings.best.push_back(std::move(*record));
        } else {
            ++standings.skipped;
        }
    }
    // Counted before the list is cut to the ten best, so played and won cover every readable line.
    standings.played = standings.best.size();
    // The sort is stable, so games with equal money per day keep their order in the file.
    std::stable_sort(standings.best.begin(), standings.best.end(),
                     [](const ScoreRecord& a, const ScoreRecord& b) { return moneyPerDay(a) > moneyPerDay(b); });
    standings.best.resize(std::min(standings.best.size(), bestShown));
    return standings;
}

std::string scoresTable(const Standings& standings, const std::vector<bool>& kept, std::string_view watchHint) {
    if (standings.best.empty()) return std::string(noGameRecorded);
    // A game without a flag in `kept` counts as not kept and is marked.
    const auto isKept = [&kept](std::size_t index) { return index < kept.size() && kept[index]; };

    bool someMarked = false;
    bool someKept = false;
    for (std::size_t index = 0; index < standings.best.size(); ++index) {
        someMarked = someMarked || !isKept(index);
        someKept = someKept || isKept(index);
    }
    // Each column as wide as its widest cell; numbers to the right, words to the left. When
    // some rank is marked, every other is followed by a space, so that the numbers stay in line.
    std::vector<std::vector<std::string>> rows{{"Rank", "Date", "Days", "Goal", "Final cash", "Per day", "Result", "Seed"}};
    for (const auto& game : standings.best) {
        // The header is rows[0], so before this row is pushed, rows.size() - 1 is the game's index
        // in best and rows.size() is its rank: the first game is index 0, rank 1.
        const std::string mark = !someMarked ? "" : isKept(rows.size() - 1) ? " " : "*";
        // The goal is kept in dollars, so it is multiplied by 100 for dollarsAndCents, which takes
        // cents.
        rows.push_back({std::to_string(rows.size()) + mark, game.ended.substr(0, 10), std::to_string(game.days),
                        dollarsAndCents(game.goal * 100), dollarsAndCents(game.finalCash),
                        dollarsAndCents(moneyPerDay(game)), game.won ? "won" : "lost", std::to_string(game.seed),
                        game.daily.empty() ? "" : "daily " + game.daily});
    }
    auto table = classicStream();
    // The flags set Date and Result to the left; every other column, Rank included, goes to the
    // right.
    for (const auto& line : alignColumns(rows, {false, true, false, false, false, false, true, false})) table << line << '\n';
    table << standings.played << (standings.played == 1 ? " game" : " games") << " played, " << standings.won << " won.\n";
    if (someMarked) table << "* Not kept to watch again: played without a terminal, or its file is gone.\n";
    if (someKept) table << watchHint;
    return table.str();
}

std::optional<std::string> readScoresFile(const std::string& path, std::string& problem) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // A file that does not exist yet reads as empty text, so standingsOf finds no games; any
        // other failure to open gives its reason.
        if (errno == ENOENT) return std::string();
        problem = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

}  // namespace fizz
