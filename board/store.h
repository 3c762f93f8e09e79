#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/verify.h"

namespace fizz::board {

// Which board a game is on: a day's daily market, or a seed played outside it.
struct BoardKey {
    std::uint32_t seed = 0;
    std::optional<std::uint32_t> daily;
    // One text for both, as the stores index it: "d20261215" or "s42".
    std::string text() const;
};
BoardKey boardOf(const VerifiedGame& game);

struct Posted {
    std::int64_t id = 0;
    bool created = false;  // false when the same file was already on the board
    VerifiedGame game;     // as stored
    std::int64_t rank = 0; // where the game stands in its table: 1 + the names ahead of it
};

struct BoardRow {
    std::int64_t rank = 0;
    std::string name;
    std::int32_t finalCash = 0;
    bool won = false;
    std::int64_t games = 0;  // how many the name posted to this table
    std::int64_t id = 0;     // the name's best game
};

struct BoardTable {
    std::int32_t days = 0;
    std::vector<BoardRow> rows;
};

// The database cannot be reached or cannot take the write (gone, disk full): nothing
// was acknowledged, and the request may be tried again later.
struct Unavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the board keeps its games. Every call may throw Unavailable; a post returns only
// once its game is committed for good.
class Store {
public:
    virtual ~Store() = default;
    virtual Posted post(const std::string& name, const VerifiedGame& game, const std::string& file) = 0;
    // The file as it was posted.
    virtual std::optional<std::string> file(std::int64_t id) = 0;
    // One table per number of days, each a row per name (its best game), best first.
    virtual std::vector<BoardTable> board(const BoardKey& key, std::size_t rowsPerTable) = 0;
    // False when there was no such game.
    virtual bool remove(std::int64_t id) = 0;
    // The database answers.
    virtual bool healthy() = 0;
};

// SQLite in this file, or PostgreSQL at a postgresql:// (or postgres://) address. The
// schema is brought to the current version first. Throws Unavailable when it cannot.
std::unique_ptr<Store> openStore(const std::string& where);

// The schema's versions, numbered from 1: each brings the one before it up by one step.
inline constexpr int schemaVersion = 1;

}  // namespace fizz::board
