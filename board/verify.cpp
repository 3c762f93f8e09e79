// The board's functional core: a posted file in, what its game computed out.

#include "board/verify.h"

#include <openssl/evp.h>

#include <cmath>

#include "game/chance.h"
#include "game/record.h"
#include "program/ledger.h"
#include "program/read_game_file.h"

namespace fizz::board {
namespace {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}

// "2026-12-15" as 20261215.
std::optional<std::uint32_t> dateNumber(const std::string& date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : date) {
        if (c == '-') continue;
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

// A goal in dollars as cents, held to what a column of whole numbers takes: a goal can be
// any number the player typed.
std::int64_t cents(double dollars) {
    constexpr double most = 9.0e18;
    const double value = std::round(dollars * 100);
    if (std::isnan(value)) return 0;
    if (value >= most) return static_cast<std::int64_t>(most);
    if (value <= -most) return -static_cast<std::int64_t>(most);
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::variant<VerifiedGame, std::string> verifyGame(std::string_view file) {
    const std::string name(postedFileName);
    std::string problem;
    const auto game = readGameText(file, name, problem);
    if (!game) return problem;
    if (!progressOf(game->entries).finished) return notFinishedGame(name);
    // A generator the program does not carry deals games it cannot play again.
    if (!carriesGenerator(game->header.generator)) return wentAnotherWay(name, game->header);
    // Each request's thread plays its game on a console, host and generator of its own.
    const auto ledger = ledgerOf(*game, Sharing::ownCopy);
    if (!ledger) return wentAnotherWay(name, game->header);
    if (!ledger->finished) return notFinishedGame(name);
    VerifiedGame verified;
    verified.seed = game->header.seed;
    if (ledger->daily) {
        // The daily market of a date is the game dealt from that date: a file that claims
        // the day for another seed is not that day's game.
        verified.daily = dateNumber(*ledger->daily);
        if (verified.daily != verified.seed) return wentAnotherWay(name, game->header);
    }
    verified.days = ledger->numDays;
    verified.goal = cents(ledger->goal);
    verified.finalCash = ledger->finalCash;
    verified.won = ledger->won;
    verified.hash = sha256Hex(file);
    return verified;
}

}  // namespace fizz::board
