/*
 * Runs each board test against a fresh database and a live server. SetUp empties or creates the
 * database for the engine the test is given and opens the store; start() serves on a loopback port
 * in a thread of its own and connects a client; TearDown stops the server before dropping the
 * store and deleting the SQLite folder. post, get and boardJson wrap that client in the request
 * shapes the tests send, so start() must come before any of them.
 */
#include "board_fixture.h"

#include <libpq-fe.h>
#include <unistd.h>

namespace fizz::board::testing {

void BoardTest::SetUp() {
    // GTEST_SKIP returns from SetUp, so without the variable no store is opened and the test body
    // is skipped.
    if (postgres()) {
        const char* address = std::getenv("FIZZ_BOARD_TEST_POSTGRES");
        if (!address) GTEST_SKIP() << "no PostgreSQL given in FIZZ_BOARD_TEST_POSTGRES";
        database = address;
        PGconn* connection = PQconnectdb(address);
        ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
        // Dropping both tables lets openStore build the schema from nothing; the warning level
        // hides the notices DROP IF EXISTS gives for tables that are absent.
        PGresult* dropped = PQexec(connection, "SET client_min_messages TO warning; DROP TABLE IF EXISTS games, board_schema");
        ASSERT_EQ(PQresultStatus(dropped), PGRES_COMMAND_OK) << PQerrorMessage(connection);
        PQclear(dropped);
        PQfinish(connection);
    } else {
        // mkdtemp rewrites the XXXXXX in place, so the path names a new, empty folder that
        // TearDown later removes whole.
        std::string pattern = (std::filesystem::temp_directory_path() / "board-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        database = (folder / "board.db").string();
    }
    // openStore takes either the PostgreSQL address or the SQLite file path, as SetUp has put into
    // database.
    store = openStore(database);
}

void BoardTest::TearDown() {
    // The server holds a reference to *store, so it is stopped and joined before the store is
    // released; folder is empty for PostgreSQL, so nothing is deleted there.
    stopServer();
    store.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
}

void BoardTest::start(ServerOptions options) {
    // The log goes into the fixture's stream, which tests read only after stopServer has joined
    // the serving thread.
    options.log = &log;
    server = std::make_unique<Server>(*store, options);
    // Port 0 lets the system choose; bind answers an empty value when it fails.
    const auto port = server->bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    serving = std::thread([this] { server->run(); });
    // Waiting here keeps the first request from reaching a server that is not yet accepting.
    server->waitUntilRunning();
    this->port = *port;
    client = std::make_unique<httplib::Client>("127.0.0.1", *port);
}

void BoardTest::stopServer() {
    if (!server) return;
    // Its connection closed first: the server would wait for it to idle out.
    client.reset();
    server->stop();
    serving.join();
    server.reset();
}

// The name is URL-encoded, so tabs, NUL, invalid UTF-8 and markup reach the server byte for byte;
// an empty key sends no Authorization header at all.
httplib::Result BoardTest::post(const std::string& file, const std::string& name, const std::string& key) {
    httplib::Headers headers;
    if (!key.empty()) headers.emplace("Authorization", "Bearer " + key);
    return client->Post(("/games?name=" + httplib::detail::encode_query_param(name)).c_str(), headers, file, "text/plain");
}

httplib::Result BoardTest::get(const std::string& path, const std::string& accept) {
    httplib::Headers headers;
    // Without an Accept header the board answers its HTML page; boardJson asks for JSON.
    if (!accept.empty()) headers.emplace("Accept", accept);
    return client->Get(path.c_str(), headers);
}

nlohmann::json BoardTest::boardJson(const std::string& query) {
    const auto answer = get("/board" + query, "application/json");
    EXPECT_TRUE(answer);
    // With no answer it gives null JSON, so the caller's own checks fail rather than a parse
    // throwing.
    if (!answer) return {};
    EXPECT_EQ(answer->status, 200) << answer->body;
    return nlohmann::json::parse(answer->body);
}

// Names each instance by its engine, sqlite or postgres.
std::string engineName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace fizz::board::testing
