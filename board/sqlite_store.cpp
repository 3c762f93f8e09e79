// The board's games in one SQLite file: every statement the board gives SQLite is here.

#include <sqlite3.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "board/store.h"

namespace fizz::board {
namespace {

// The schema's steps, the first bringing an empty file to version 1.
const char* const migrations[] = {
    R"(CREATE TABLE games (
         id INTEGER PRIMARY KEY,
         hash TEXT NOT NULL UNIQUE,
         name TEXT NOT NULL,
         board TEXT NOT NULL,
         seed INTEGER NOT NULL,
         daily INTEGER,
         days INTEGER NOT NULL,
         goal INTEGER NOT NULL,
         final INTEGER NOT NULL,
         won INTEGER NOT NULL,
         file BLOB NOT NULL,
         posted TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
       CREATE INDEX games_by_table ON games (board, days, final DESC, id);)",
};
// migrations[at] brings version at to at + 1, so adding a step without raising schemaVersion, or
// the other way round, stops the build here.
static_assert(std::size(migrations) == schemaVersion);

// IF NOT EXISTS lets migrate() run at every open, on a new file or an old one.
constexpr const char* versionTable =
    "CREATE TABLE IF NOT EXISTS board_schema (version INTEGER PRIMARY KEY, applied TEXT NOT NULL)";
// COALESCE turns the empty table of a new file into version 0, so every step runs on it.
constexpr const char* readVersion = "SELECT COALESCE(MAX(version), 0) FROM board_schema";
constexpr const char* recordVersion =
    "INSERT INTO board_schema (version, applied) VALUES (?1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))";

// hash is UNIQUE, so this finds at most one game: the same file posted again.
constexpr const char* findByHash = "SELECT id, name FROM games WHERE hash = ?1";
constexpr const char* insertGame =
    "INSERT INTO games (hash, name, board, seed, daily, days, goal, final, won, file) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
// The names with a game ahead of this one in its table: more cash, or as much posted earlier.
constexpr const char* namesAhead =
    "SELECT COUNT(DISTINCT name) FROM games WHERE board = ?1 AND days = ?2 AND name <> ?3 "
    "AND (final > ?4 OR (final = ?4 AND id < ?5))";
constexpr const char* fileById = "SELECT file FROM games WHERE id = ?1";
constexpr const char* deleteById = "DELETE FROM games WHERE id = ?1";
// Each name's best game in each table, with how many it posted there, best first.
constexpr const char* bestOfEachName =
    "SELECT days, name, final, won, id, games FROM ("
    "  SELECT days, name, final, won, id,"
    "    ROW_NUMBER() OVER (PARTITION BY days, name ORDER BY final DESC, id) AS nth,"
    "    COUNT(*) OVER (PARTITION BY days, name) AS games"
    "  FROM games WHERE board = ?1) "
    "WHERE nth = 1 ORDER BY days, final DESC, id";

// A connection and the statements it has prepared: each is compiled once and kept,
// not parsed again at every request.
class Connection {
public:
    // Takes the handle and closes it at destruction.
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() {
        // Every cached statement is finalized before the close, since SQLite keeps a connection
        // open while statements remain.
        for (const auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    // The cache is keyed by the pointer, not the text: each SQL is one of the constants above and
    // arrives by the same address. One statement serves every use of its SQL, so only one
    // Statement for it may be live at a time, which the store's mutexes keep.
    sqlite3_stmt* prepared(const char* sql) {
        auto& statement = prepared_[sql];
        if (!statement) {
            const int status = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            if (status != SQLITE_OK) {
                // The empty entry left by operator[] is dropped, so a later call prepares again
                // rather than return null.
                prepared_.erase(sql);
                throw Unavailable(std::string("SQLite: ") + sqlite3_errstr(status) + ": " + sqlite3_errmsg(db_));
            }
        }
        return statement;
    }

private:
    sqlite3* db_;
    std::unordered_map<const char*, sqlite3_stmt*> prepared_;
};

// One use of a prepared statement: bound, stepped, and left ready for the next.
class Statement {
public:
    Statement(Connection& connection, const char* sql) : db_(connection.db()), statement_(connection.prepared(sql)) {}
    // Reset and cleared bindings leave the shared statement at its first row with no old
    // parameters for its next use.
    ~Statement() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int at, std::int64_t value) {
        check(sqlite3_bind_int64(statement_, at, value));
        return *this;
    }
    Statement& bind(int at, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the bytes, so the string may go before the step.
        check(sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int at, const std::string& bytes) {
        check(sqlite3_bind_blob(statement_, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindNull(int at) {
        check(sqlite3_bind_null(statement_, at));
        return *this;
    }
    // False once there are no more rows.
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        // fail() never returns, so no value follows it.
        fail(status);
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        // Read as a blob, the bytes come back whole, zero bytes included, so this serves the file
        // BLOB as well as text; a NULL column gives an empty string.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }

    void check(int status) {
        if (status != SQLITE_OK) fail(status);
    }
    [[noreturn]] void fail(int status) { throw Unavailable(std::string("SQLite: ") + sqlite3_errstr(status) + ": " + sqlite3_errmsg(db_)); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
};

// Runs one or more statements separated by semicolons; SQLite's message is freed before it is
// thrown.
void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "failed";
        sqlite3_free(message);
        throw Unavailable("SQLite: " + text);
    }
}

// A transaction that is rolled back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at BEGIN, so a busy database shows there (after the busy
    // timeout) rather than partway through the writes.
    explicit Transaction(sqlite3* db) : db_(db) { execute(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Runs on every exit without commit, a throwing COMMIT included; its own error is ignored.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        execute(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

sqlite3* open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int status = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (status != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(status);
        sqlite3_close(db);
        throw Unavailable("SQLite: " + path + ": " + why);
    }
    // A connection waits up to 5000 ms for another's lock before SQLite reports busy, which
    // becomes Unavailable.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// One connection writes, one reads: in write-ahead mode a board is read while a post
// waits for the disk.
class SqliteStore final : public Store {
public:
    // The writer creates the file, sets WAL and migrates before the reader opens: a read-only
    // connection cannot create the file or the tables.
    explicit SqliteStore(const std::string& path) : db_(open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
        // A post is answered only once its commit is on the disk: the write-ahead log is
        // synced at every commit.
        execute(db_.db(), "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
        migrate();
        reader_ = std::make_unique<Connection>(open(path, SQLITE_OPEN_READONLY));
    }

    // Posts that arrive while a commit waits for the disk are committed together in the
    // next transaction: one sync for many, and each answered only once it is on the disk.
    Posted post(const std::string& name, const VerifiedGame& game, const std::string& file) override {
        // Pending lives on this thread's stack and the queue holds its address; it stays valid
        // because this call returns only once the post is done.
        Pending mine{name, game, file};
        std::unique_lock lock(queueMutex_);
        queue_.push_back(&mine);
        // Sleeps until a leader has committed this post, or until no commit is running, when this
        // thread leads. Example: A commits alone; B and C queue meanwhile; A wakes B, the front; B
        // commits B and C together and wakes C as done.
        mine.wake.wait(lock, [&] { return mine.done || !committing_; });
        if (!mine.done) {
            committing_ = true;
            std::vector<Pending*> batch;
            batch.swap(queue_);
            // The lock is let go during the commit so that new posts can queue for the next batch.
            lock.unlock();
            commit(batch);
            lock.lock();
            committing_ = false;
            // Each post of the batch is woken, and the first of those that came meanwhile,
            // to commit the next; the others sleep on.
            for (Pending* pending : batch) {
                pending->done = true;
                if (pending != &mine) pending->wake.notify_one();
            }
            // Only the front of the new queue is woken, to lead; the rest wait for its batch.
            if (!queue_.empty()) queue_.front()->wake.notify_one();
        }
        // A failed batch rethrows the same exception in every post of it.
        if (mine.failure) std::rethrow_exception(mine.failure);
        return mine.posted;
    }

    std::optional<std::string> file(std::int64_t id) override {
        // readMutex_ keeps one request at a time on the reader's shared statements.
        const std::lock_guard lock(readMutex_);
        Statement find(*reader_, fileById);
        find.bind(1, id);
        if (!find.step()) return std::nullopt;
        return find.text(0);
    }

    // Rows come ordered by days and then best first, so a new table begins whenever days changes.
    // Rows past rowsPerTable are skipped, not stopped at, so later tables are still reached.
    // Example: rowsPerTable 2 with three names at 10 days gives ranks 1 and 2, then the 20-day
    // table. A limit of 0 gives tables with no rows.
    std::vector<BoardTable> board(const BoardKey& key, std::size_t rowsPerTable) override {
        const std::lock_guard lock(readMutex_);
        Statement rows(*reader_, bestOfEachName);
        rows.bind(1, key.text());
        std::vector<BoardTable> tables;
        while (rows.step()) {
            const auto days = static_cast<std::int32_t>(rows.integer(0));
            if (tables.empty() || tables.back().days != days) tables.push_back({days, {}});
            auto& table = tables.back().rows;
            if (table.size() >= rowsPerTable) continue;
            // Column 5 is the count of games and column 4 the best game's id, in BoardRow's order.
            table.push_back({static_cast<std::int64_t>(table.size()) + 1, rows.text(1), static_cast<std::int32_t>(rows.integer(2)),
                             rows.integer(3) != 0, rows.integer(5), rows.integer(4)});
        }
        return tables;
    }

    bool remove(std::int64_t id) override {
        // mutex_ keeps the delete off the writer while a batch transaction holds it.
        const std::lock_guard lock(mutex_);
        Statement erase(db_, deleteById);
        erase.bind(1, id);
        erase.step();
        // Counts the rows changed by the delete: 0 when no game had that id.
        return sqlite3_changes(db_.db()) > 0;
    }

    // Only Unavailable becomes false; any other exception passes to the caller.
    bool healthy() override {
        try {
            const std::lock_guard lock(readMutex_);
            Statement(*reader_, readVersion).step();
            return true;
        } catch (const Unavailable&) {
            return false;
        }
    }

private:
    // References to post()'s arguments, valid while that call waits; done and the wakeup are
    // guarded by queueMutex_.
    struct Pending {
        const std::string& name;
        const VerifiedGame& game;
        const std::string& file;
        Posted posted{};
        std::exception_ptr failure{};
        bool done = false;
        std::condition_variable wake{};
    };

    // The posts in one transaction; each learns its answer, or every one the failure.
    void commit(const std::vector<Pending*>& batch) {
        try {
            const std::lock_guard lock(mutex_);
            Transaction transaction(db_.db());
            for (Pending* each : batch) add(*each);
            transaction.commit();
        } catch (...) {
            for (Pending* each : batch) each->failure = std::current_exception();
        }
    }

    void add(Pending& pending) {
        const VerifiedGame& game = pending.game;
        Posted& posted = pending.posted;
        posted.game = game;
        std::string poster = pending.name;
        {
            Statement find(db_, findByHash);
            find.bind(1, game.hash);
            // A file already posted keeps its id, and its rank is found for the name that first
            // posted it, not the new name; created stays false.
            if (find.step()) {
                posted.id = find.integer(0);
                poster = find.text(1);
            }
        }
        const BoardKey key = boardOf(game);
        if (posted.id == 0) {
            Statement insert(db_, insertGame);
            insert.bind(1, game.hash).bind(2, pending.name).bind(3, key.text()).bind(4, game.seed);
            if (game.daily) insert.bind(5, *game.daily);
            else insert.bindNull(5);
            insert.bind(6, game.days).bind(7, game.goal).bind(8, game.finalCash).bind(9, game.won ? 1 : 0).bindBlob(10, pending.file);
            insert.step();
            // The id SQLite gave the row just inserted on this connection.
            posted.id = sqlite3_last_insert_rowid(db_.db());
            posted.created = true;
        }
        Statement ahead(db_, namesAhead);
        ahead.bind(1, key.text()).bind(2, game.days).bind(3, poster).bind(4, game.finalCash).bind(5, posted.id);
        ahead.step();
        // Rank is 1 plus the other names with a game ahead. Example: others at 700, at 500 with a
        // lower id, and at 300; a new 500 counts two ahead and ranks 3. The poster's own other
        // games never count.
        posted.rank = 1 + ahead.integer(0);
    }

    // One IMMEDIATE transaction: two processes opening a new file cannot both apply a step, and a
    // failing step leaves the version as it was.
    void migrate() {
        Transaction transaction(db_.db());
        execute(db_.db(), versionTable);
        Statement version(db_, readVersion);
        version.step();
        if (version.integer(0) > schemaVersion) throw Unavailable("SQLite: the database is of a newer board");
        // at counts from the version found: from 0 with schemaVersion 1, migrations[0] runs and 1
        // is recorded.
        for (auto at = version.integer(0); at < schemaVersion; ++at) {
            execute(db_.db(), migrations[at]);
            Statement(db_, recordVersion).bind(1, at + 1).step();
        }
        transaction.commit();
    }

    // The writer, used only under mutex_.
    Connection db_;
    std::unique_ptr<Connection> reader_;
    std::mutex mutex_;
    std::mutex readMutex_;
    std::mutex queueMutex_;
    std::vector<Pending*> queue_;
    // True while a leader commits outside queueMutex_; read and written only under it.
    bool committing_ = false;
};

}  // namespace

// Throws Unavailable when the file cannot be opened, set up or migrated.
std::unique_ptr<Store> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace fizz::board
