// The board's games in PostgreSQL, shared by every board server given the same address:
// every statement the board gives PostgreSQL is here.

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

#include "board/store.h"

namespace fizz::board {
namespace {

// Each entry is one schema step, run by migrate in order: entry i takes a database at version i to
// version i+1, so steps may only be appended, never edited or reordered.
const char* const migrations[] = {
    R"(CREATE TABLE games (
         id BIGSERIAL PRIMARY KEY,
         hash TEXT NOT NULL UNIQUE,
         name TEXT NOT NULL,
         board TEXT NOT NULL,
         seed BIGINT NOT NULL,
         daily INTEGER,
         days INTEGER NOT NULL,
         goal BIGINT NOT NULL,
         final INTEGER NOT NULL,
         won BOOLEAN NOT NULL,
         file BYTEA NOT NULL,
         posted TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE INDEX games_by_table ON games (board, days, final DESC, id);)",
};
// The count of steps must equal schemaVersion, which migrate compares with the recorded version.
static_assert(std::size(migrations) == schemaVersion);

// Boards that start together bring the schema up one at a time.
constexpr const char* lockSchema = "SELECT pg_advisory_xact_lock(74616265)";
// Holds each applied step's number; the primary key keeps a version from being recorded twice.
constexpr const char* versionTable =
    "CREATE TABLE IF NOT EXISTS board_schema (version INTEGER PRIMARY KEY, applied TIMESTAMPTZ NOT NULL DEFAULT now())";
// Zero when no step has been recorded yet, as in a new database.
constexpr const char* readVersion = "SELECT COALESCE(MAX(version), 0) FROM board_schema";
constexpr const char* recordVersion = "INSERT INTO board_schema (version) VALUES ($1)";

// A game whose hash is already stored inserts nothing and returns no row, which post takes as the
// sign to look up the earlier game.
constexpr const char* insertGame =
    "INSERT INTO games (hash, name, board, seed, daily, days, goal, final, won, file) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (hash) DO NOTHING RETURNING id";
constexpr const char* findByHash = "SELECT id, name FROM games WHERE hash = $1";
// The names with a game ahead of this one in its table: more cash, or as much posted earlier.
constexpr const char* namesAhead =
    "SELECT COUNT(DISTINCT name) FROM games WHERE board = $1 AND days = $2 AND name <> $3 "
    "AND (final > $4 OR (final = $4 AND id < $5))";
constexpr const char* fileById = "SELECT file FROM games WHERE id = $1";
constexpr const char* deleteById = "DELETE FROM games WHERE id = $1";
// Each name's best game in each table, with how many it posted there, best first.
constexpr const char* bestOfEachName =
    "SELECT days, name, final, won, id, games FROM ("
    "  SELECT days, name, final, won, id,"
    "    ROW_NUMBER() OVER (PARTITION BY days, name ORDER BY final DESC, id) AS nth,"
    "    COUNT(*) OVER (PARTITION BY days, name) AS games"
    "  FROM games WHERE board = $1) AS best "
    "WHERE nth = 1 ORDER BY days, final DESC, id";

// A parameter as text; nothing for NULL. Binary only for the file.
struct Parameter {
    // Left empty, the parameter reaches PostgreSQL as NULL, as daily does for a seed board.
    std::optional<std::string> value;
    bool binary = false;
};

// Owns one PGresult and clears it on destruction; copying is deleted so that no two Results clear
// the same one.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int rows() const { return PQntuples(result_); }
    std::string text(int row, int column) const {
        // The length comes from PostgreSQL rather than a terminator, since binary values such as
        // the file or an integer can hold zero bytes.
        return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }

private:
    PGresult* result_;
};

class Connection {
public:
    explicit Connection(const std::string& address) : address_(address) {}
    ~Connection() { PQfinish(connection_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connected, again if the last connection was lost.
    void ready() {
        if (connection_ && PQstatus(connection_) == CONNECTION_OK) return;
        PQfinish(connection_);
        connection_ = PQconnectdb(address_.c_str());
        if (PQstatus(connection_) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(connection_);
            PQfinish(connection_);
            connection_ = nullptr;
            // connection_ is left null, so the next call tries to connect afresh.
            throw Unavailable("PostgreSQL: " + firstLine(why));
        }
        // Notices ("already exists, skipping") are nothing the board's log needs.
        PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
    }

    // Reconnects if needed, then sends the statement; the final 1 asks for every result in binary,
    // which is why integers are read through bigint.
    Result run(const char* sql, const std::vector<Parameter>& parameters = {}) {
        ready();
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Parameter& parameter : parameters) {
            // A parameter without a value goes as a null pointer, which libpq sends as SQL NULL.
            values.push_back(parameter.value ? parameter.value->data() : nullptr);
            lengths.push_back(parameter.value ? static_cast<int>(parameter.value->size()) : 0);
            formats.push_back(parameter.binary ? 1 : 0);
        }
        PGresult* result = PQexecParams(connection_, sql, static_cast<int>(parameters.size()), nullptr, values.data(),
                                        lengths.data(), formats.data(), 1);
        const auto status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            // A statement that fails on a live connection keeps it; a dropped connection is
            // discarded so that the next ready reconnects.
            if (PQstatus(connection_) != CONNECTION_OK) {
                PQfinish(connection_);
                connection_ = nullptr;
            }
            throw Unavailable("PostgreSQL: " + firstLine(why));
        }
        return Result(result);
    }

    // Statements without parameters, several at once: the schema's steps.
    void script(const char* sql) {
        ready();
        PGresult* result = PQexec(connection_, sql);
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        const std::string why = PQresultErrorMessage(result);
        PQclear(result);
        if (!done) throw Unavailable("PostgreSQL: " + firstLine(why));
    }

    // Rolls back whatever is open, after a failure inside a transaction.
    void rollback() noexcept {
        // Only a live connection with a transaction still open gets a ROLLBACK, so a connection
        // given back after a failure in post or migrate starts clean for its next user.
        if (connection_ && PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) != PQTRANS_IDLE) {
            PQclear(PQexec(connection_, "ROLLBACK"));
        }
    }

private:
    // PostgreSQL messages can run to several lines; only the first goes into the Unavailable.
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    std::string address_;
    PGconn* connection_ = nullptr;
};

// Results come back binary: a bigint as eight bytes in network order, text as itself.
std::int64_t bigint(const Result& result, int row, int column) {
    const std::string bytes = result.text(row, column);
    std::uint64_t value = 0;
    // The big-endian bytes are folded into one value: eight bytes ending in 2A, all others zero,
    // give 42.
    for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
    // Four bytes are an INTEGER, such as days or final, and are sign-extended: FF FF FF FE reads
    // as -2, not 4294967294.
    if (bytes.size() == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // One byte is a BOOLEAN, which reads as 0 or 1.
    if (bytes.size() == 1) return static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

Parameter text(std::string value) { return {std::move(value), false}; }
Parameter text(std::int64_t value) { return {std::to_string(value), false}; }

// Connections kept open, each lent to one request at a time.
class Pool {
public:
    Pool(const std::string& address, std::size_t connections) {
        for (std::size_t i = 0; i < connections; ++i) idle_.push_back(std::make_unique<Connection>(address));
    }

    // Runs `work` on a connection of the pool, waiting for one to be free; whatever it
    // left open is rolled back when it fails.
    template <typename Work>
    auto with(Work&& work) {
        std::unique_ptr<Connection> connection;
        {
            std::unique_lock lock(mutex_);
            // Blocks until another caller gives a connection back.
            freed_.wait(lock, [&] { return !idle_.empty(); });
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
        // Its destructor runs whether work returns or throws: it rolls back any open transaction,
        // puts the connection back on the idle list and wakes one waiting caller.
        struct GiveBack {
            Pool& pool;
            std::unique_ptr<Connection>& connection;
            ~GiveBack() {
                connection->rollback();
                {
                    const std::lock_guard lock(pool.mutex_);
                    pool.idle_.push_back(std::move(connection));
                }
                pool.freed_.notify_one();
            }
        } giveBack{*this, connection};
        return work(*connection);
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// Posts and reads draw on pools of their own, so that a board is read at once while
// every writing connection waits for a commit.
class PostgresStore final : public Store {
    Pool writers_;
    Pool readers_;

public:
    PostgresStore(const std::string& address, std::size_t writers, std::size_t readers)
        : writers_(address, writers), readers_(address, readers) {
        // The schema is brought up to date on a writing connection before the store takes any post
        // or read.
        writers_.with([](Connection& db) { migrate(db); });
    }

    Posted post(const std::string& name, const VerifiedGame& game, const std::string& file) override {
        // Runs in one transaction on a writing connection; if any step throws, the pool's
        // give-back rolls it back.
        return writers_.with([&](Connection& db) {
            const BoardKey key = boardOf(game);
            Posted posted;
            posted.game = game;
            // The rank is reckoned for whoever owns the stored game: the caller for a new one, the
            // first poster for a repeat.
            std::string poster = name;
            db.run("BEGIN");
            const Result inserted =
                db.run(insertGame, {text(game.hash), text(name), text(key.text()), text(game.seed),
                                    game.daily ? text(*game.daily) : Parameter{}, text(game.days), text(game.goal),
                                    text(game.finalCash), text(game.won ? "true" : "false"), {file, true}});
            if (inserted.rows() == 1) {
                posted.id = bigint(inserted, 0, 0);
                posted.created = true;
            } else {
                // A repeated game reports the earlier post's id and its poster's name.
                const Result found = db.run(findByHash, {text(game.hash)});
                posted.id = bigint(found, 0, 0);
                poster = found.text(0, 1);
            }
            const Result ahead = db.run(namesAhead, {text(key.text()), text(game.days), text(poster), text(game.finalCash),
                                                     text(posted.id)});
            // Rank is one more than the distinct other names ahead: if two other names have more
            // cash and a third has as much but posted earlier, the rank is 4. The poster's own
            // other games never count.
            posted.rank = 1 + bigint(ahead, 0, 0);
            db.run("COMMIT");
            return posted;
        });
    }

    std::optional<std::string> file(std::int64_t id) override {
        return readers_.with([&](Connection& db) -> std::optional<std::string> {
            const Result found = db.run(fileById, {text(id)});
            // An id with no game, or one since deleted, gives nothing rather than an error.
            if (found.rows() == 0) return std::nullopt;
            return found.text(0, 0);
        });
    }

    std::vector<BoardTable> board(const BoardKey& key, std::size_t rowsPerTable) override {
        return readers_.with([&](Connection& db) {
            // Rows arrive sorted by days, then best cash first, one row per name in each table.
            const Result rows = db.run(bestOfEachName, {text(key.text())});
            std::vector<BoardTable> tables;
            for (int row = 0; row < rows.rows(); ++row) {
                const auto days = static_cast<std::int32_t>(bigint(rows, row, 0));
                // A change in days starts the next table; the sort keeps each days value in one
                // run.
                if (tables.empty() || tables.back().days != days) tables.push_back({days, {}});
                auto& table = tables.back().rows;
                // Names past the table's limit are skipped, but the loop goes on so that later
                // tables still get their rows.
                if (table.size() >= rowsPerTable) continue;
                // Rank is the row's place in its table, counted from 1; after the name come final,
                // won, the name's game count and then the id.
                table.push_back({static_cast<std::int64_t>(table.size()) + 1, rows.text(row, 1),
                                 static_cast<std::int32_t>(bigint(rows, row, 2)), bigint(rows, row, 3) != 0,
                                 bigint(rows, row, 5), bigint(rows, row, 4)});
            }
            return tables;
        });
    }

    bool remove(std::int64_t id) override {
        return writers_.with([&](Connection& db) {
            // RETURNING yields a row only when a game was deleted, so an unknown id gives false.
            const Result erased = db.run((std::string(deleteById) + " RETURNING id").c_str(), {text(id)});
            return erased.rows() > 0;
        });
    }

    bool healthy() override {
        try {
            // Waits for a free reading connection like any read; a failed connect or query reports
            // unhealthy instead of throwing.
            return readers_.with([](Connection& db) { return db.run("SELECT 1").rows() == 1; });
        } catch (const Unavailable&) {
            return false;
        }
    }

private:
    static void migrate(Connection& db) {
        // All in one transaction: if a step fails, neither its changes nor its version record
        // remain.
        db.run("BEGIN");
        // The lock is held until COMMIT or rollback, so a second board starting at the same time
        // waits here and then finds the steps already recorded.
        db.run(lockSchema);
        db.run(versionTable);
        const auto version = bigint(db.run(readVersion), 0, 0);
        if (version > schemaVersion) throw Unavailable("PostgreSQL: the database is of a newer board");
        // From version 0 with schemaVersion 1, only migrations[0] runs and 1 is recorded; an
        // up-to-date database runs none.
        for (auto at = version; at < schemaVersion; ++at) {
            db.script(migrations[at]);
            db.run(recordVersion, {text(at + 1)});
        }
        db.run("COMMIT");
    }

};

}  // namespace

// Eight writing and four reading connections: at most eight posts and four reads reach the
// database at once, and the rest wait in their pool.
std::unique_ptr<Store> openPostgresStore(const std::string& address) { return std::make_unique<PostgresStore>(address, 8, 4); }

}  // namespace fizz::board
