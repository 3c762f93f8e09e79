// The board's HTTP answers, the same suite on each engine: what a post stores and gives
// back, what is refused and why, how the tables rank, and who may post.

#include <sys/resource.h>

#include <csignal>

#include "board_fixture.h"
#include "played_games.h"

namespace fizz::board::testing {
namespace {

using nlohmann::json;

TEST_P(BoardTest, APostedGameIsPlayedAgainStoredOnceAndGivenBackAsPosted) {
    // start() must come first: it binds the server and connects the client that post and get use.
    start();
    // Seed 42, five days, two lemons a day; the header's start time is fixed, so every call gives
    // the same bytes.
    const auto played = playedGame(42, wholeGame(5));
    // Without a verdict the board would refuse the file as unfinished and nothing below would be
    // tested.
    ASSERT_TRUE(played.result.reachedVerdict);

    const auto first = post(played.file, "alice");
    ASSERT_TRUE(first);
    // 201 marks a game stored for the first time; the body is printed on failure to show the
    // board's reason.
    EXPECT_EQ(first->status, 201) << first->body;
    const auto answer = json::parse(first->body);
    EXPECT_EQ(answer["seed"], 42);
    // A game outside the daily market answers daily as JSON null, not as a missing key.
    EXPECT_EQ(answer["daily"], nullptr);
    EXPECT_EQ(answer["days"], 5);
    EXPECT_EQ(answer["goal"], 5000);
    EXPECT_EQ(answer["final"], played.result.finalCash);
    EXPECT_EQ(answer["won"], played.result.won);
    // The only game on this seed's table so far, so first.
    EXPECT_EQ(answer["rank"], 1);

    // Again, under any name: the same game, answered alike.
    for (const char* name : {"alice", "mallory"}) {
        const auto again = post(played.file, name);
        ASSERT_TRUE(again);
        // The same bytes are answered 200 with the first answer unchanged, its id and rank
        // included, whatever name comes with them.
        EXPECT_EQ(again->status, 200);
        EXPECT_EQ(json::parse(again->body), answer);
    }

    // The id dumps as a bare JSON integer, so the path is /games/ and a number; the stored file
    // comes back exactly as posted.
    const auto file = get("/games/" + answer["id"].dump());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, played.file);
    const auto board = boardJson("?seed=42");
    ASSERT_EQ(board["tables"].size(), 1u);
    EXPECT_EQ(board["tables"][0]["rows"].size(), 1u);
    // games is 1 after three posts: repeats add neither a row nor a count.
    EXPECT_EQ(board["tables"][0]["rows"][0]["games"], 1);

    // An id no post in this fresh database has reached.
    const auto missing = get("/games/999999");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_TRUE(json::parse(missing->body).contains("error"));

    // Stopping joins the serving thread, so every request line is in the log before it is read.
    stopServer();
    // The trailing space makes each search match the whole status, not the start of a longer
    // number.
    EXPECT_NE(log.str().find("POST /games 201 "), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("POST /games 200 "), std::string::npos);
    EXPECT_NE(log.str().find("GET /games/999999 404 "), std::string::npos);
}

// Files changed by hand, or of no game at all: refused with the game's own line, and
// nothing of them is ranked.
TEST_P(BoardTest, ForgedAndDamagedFilesAreRefusedWithTheGamesReason) {
    start();
    const std::string file = playedGame(42, wholeGame(5)).file;
    const std::string otherGame = playedGame(7, wholeGame(5)).file;
    // Offset just past the fifth newline: the tests take the header to be the first five lines and
    // the entries to follow.
    const auto headerEnd = [](const std::string& text) {
        std::size_t at = 0;
        for (int line = 0; line < 5; ++line) at = text.find('\n', at) + 1;
        return at;
    };
    const std::string entries = file.substr(headerEnd(file));
    // rfind finds the last verdict, so the cut drops the verdict line and everything after it.
    const std::string unfinished = file.substr(0, file.rfind("verdict"));
    const std::string another = "the posted file: the game goes another way here than its file says";
    const std::string notAGameFile = "the posted file: not a game file";
    struct Case {
        const char* what;
        std::string body;
        std::string reason;
    };
    // Each case must get 422 and a body that is exactly one error field with the reason.
    const Case cases[] = {
        {"an answer changed", withLine(file, "answer 2", "answer 3"), another},
        {"the seed changed", withLine(file, "seed 42", "seed 43"), another},
        {"another game's header", otherGame.substr(0, headerEnd(otherGame)) + entries, another},
        {"a claimed final cash", withLine(file, "verdict", "verdict won 99999999"), another},
        {"a daily market claimed for another seed", file.substr(0, headerEnd(file)) + "daily 2026-12-16\n" + entries, another},
        {"unfinished", unfinished, "the posted file: not the file of a finished game"},
        {"ended by the player", unfinished + "ended\n", "the posted file: not the file of a finished game"},
        // A generator the game carries deals another game from the seed; one it does not is named.
        {"a generator that deals another game", withLine(file, "generator", "generator msvcrt rand"), another},
        {"an unknown generator", withLine(file, "generator", "generator dice"),
         "the posted file: the game goes another way here: it was dealt by dice, this game draws from glibc rand"},
        {"another format", withLine(file, "fizzwhistleton game 1", "fizzwhistleton game 2"), notAGameFile},
        {"a header cut short", file.substr(0, 40), notAGameFile},
        {"empty", "", notAGameFile},
        {"not text", std::string("\0\xff\xfe<html>", 9), notAGameFile},
    };
    for (const Case& c : cases) {
        const auto answer = post(c.body, "mallory");
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, 422) << c.what;
        EXPECT_EQ(json::parse(answer->body), json({{"error", c.reason}})) << c.what;
    }
    // Nothing refused is ranked: not on the true seed, the changed seed, or the daily board the
    // forged header claims.
    EXPECT_TRUE(boardJson("?seed=42")["tables"].empty());
    EXPECT_TRUE(boardJson("?seed=43")["tables"].empty());
    EXPECT_TRUE(boardJson("?daily=20261216")["tables"].empty());
}

TEST_P(BoardTest, EachTableRanksEachNamesBestGameByFinalCashEarlierFirstOnATie) {
    start();
    // One file posted under two names further down, with only its started line changed for the
    // second.
    const std::string twoLemons = playedGame(42, wholeGame(5, 2)).file;
    struct Post {
        const char* name;
        std::string file;
        int rank;
    };
    // Bob spends less on lemons and ends with more; Carol's game is Alice's, started at
    // another time; Alice's second game is worse than her first; Dave plays three days.
    const Post posts[] = {
        {"alice", twoLemons, 1},
        {"bob", playedGame(42, wholeGame(5, 1)).file, 1},
        {"carol", withLine(twoLemons, "started", "started 2026-12-16T09:00:00Z"), 3},
        {"alice", playedGame(42, wholeGame(5, 3)).file, 3},
        {"dave", playedGame(42, wholeGame(3, 2)).file, 1},
    };
    // Answers are kept in posting order, so answers[i] is the game of posts[i].
    std::vector<json> answers;
    for (const Post& p : posts) {
        const auto answer = post(p.file, p.name);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 201) << answer->body;
        answers.push_back(json::parse(answer->body));
        // rank is what the board answered at that post, with only the games posted before it on
        // the table.
        EXPECT_EQ(answers.back()["rank"], p.rank) << p.name;
    }
    // One expected table row, its final, won and id taken from the answer of the game the row
    // shows.
    const auto row = [&](int rank, const char* name, const json& game, int games) {
        return json{{"rank", rank}, {"name", name}, {"final", game["final"]}, {"won", game["won"]}, {"games", games}, {"id", game["id"]}};
    };
    // Tables come in order of days, three before five; the second name's row shows her first,
    // better game with games 2, and the tie with it ranks below, being posted later.
    const json expected{
        {"seed", 42},
        {"daily", nullptr},
        {"tables",
         {{{"days", 3}, {"rows", {row(1, "dave", answers[4], 1)}}},
          {{"days", 5},
           {"rows", {row(1, "bob", answers[1], 1), row(2, "alice", answers[0], 2), row(3, "carol", answers[2], 1)}}}}},
    };
    EXPECT_EQ(boardJson("?seed=42"), expected);
    // A neighbouring seed has a board of its own, still empty.
    EXPECT_TRUE(boardJson("?seed=41")["tables"].empty());
}

TEST_P(BoardTest, TheDailyMarketHasABoardOfItsOwn) {
    start();
    // true plays the same seed on the daily market, so the file's header carries it as a daily.
    const auto daily = playedGame(20261216, wholeGame(2), true);
    const auto answer = post(daily.file, "erin");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 201) << answer->body;
    // A daily is answered as a string, where the seed of an ordinary game is a number.
    EXPECT_EQ(json::parse(answer->body)["daily"], "20261216");
    const auto board = boardJson("?daily=20261216");
    EXPECT_EQ(board["daily"], "20261216");
    ASSERT_EQ(board["tables"].size(), 1u);
    EXPECT_EQ(board["tables"][0]["rows"][0]["name"], "erin");
    // The same seed played outside the daily market is another board.
    EXPECT_TRUE(boardJson("?seed=20261216")["tables"].empty());

    // Queries the board cannot take as a daily or as an unsigned 32-bit seed get 400, not an empty
    // board.
    for (const char* query : {"?daily=2026121", "?daily=20261332", "?daily=abcdefgh", "?seed=4294967296", "?seed=-1"}) {
        const auto refused = get(std::string("/board") + query, "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << query;
    }
}

TEST_P(BoardTest, NamesAreCheckedAndShownAsTyped) {
    start();
    // Refused: empty, one character over the 32 accepted below, control characters, direction
    // overrides and isolates, and bytes that are not well-formed UTF-8.
    const std::string bad[] = {"", std::string(33, 'x'), "tab\there", "bell\a", std::string("nul\0x", 5), "del\x7f",
                               "c1\xc2\x85", "rtl\xe2\x80\xaeoverride", "isolate\xe2\x81\xa6", "not\xffutf8",
                               "overlong\xc0\xaf", "cut\xe2\x80"};
    const std::string file = playedGame(42, wholeGame(5)).file;
    for (const std::string& name : bad) {
        const auto answer = post(file, name);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << name;
        EXPECT_TRUE(json::parse(answer->body).contains("error"));
    }
    const std::string markup = "<script>alert('x')</script>&\"";
    const std::string wide(32, 'w');
    const std::string accented = "Zoë 😀 Ünal";
    const std::string names[] = {markup, wide, accented};
    // 1, 2 and 3 lemons give three files that differ, and fewer lemons end with more cash, so the
    // rows come out in the order of names.
    int lemons = 1;
    for (const std::string& name : names) {
        const auto answer = post(playedGame(42, wholeGame(5, lemons++)).file, name);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 201) << name;
    }
    std::vector<std::string> shown;
    const json board = boardJson("?seed=42");
    for (const auto& row : board["tables"][0]["rows"]) shown.push_back(row["name"]);
    // JSON shows every accepted name byte for byte, with no escaping or trimming.
    EXPECT_EQ(shown, std::vector<std::string>(std::begin(names), std::end(names)));

    // No Accept header, so this is the HTML page.
    const auto page = get("/board?seed=42");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    // In HTML the markup name comes out escaped, so no script element is in the page.
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;"), std::string::npos);
    EXPECT_NE(page->body.find(accented), std::string::npos);
}

TEST_P(BoardTest, WithAKeyOnlyItsHoldersPostAndEveryoneReads) {
    ServerOptions options;
    options.key = "class-of-2026";
    start(options);
    const std::string file = playedGame(42, wholeGame(5)).file;
    // The empty key sends no header; the others differ from the key by year, by one extra
    // character, or by being a prefix, so only an exact match is taken.
    for (const char* key : {"", "class-of-2025", "class-of-2026x", "class"}) {
        const auto refused = post(file, "alice", key);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << key;
        EXPECT_EQ(refused->get_header_value("WWW-Authenticate"), "Bearer");
    }
    const auto taken = post(file, "alice", "class-of-2026");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 201);
    // Reading the board and the stored file needs no key.
    EXPECT_EQ(boardJson("?seed=42")["tables"][0]["rows"][0]["name"], "alice");
    EXPECT_EQ(get("/games/" + json::parse(taken->body)["id"].dump())->status, 200);
}

TEST_P(BoardTest, PostsFromOneAddressAreLimitedAMinute) {
    ServerOptions options;
    // Two posts a minute from the one loopback address every request here comes from.
    options.postsPerMinute = 2;
    start(options);
    const std::string file = playedGame(42, wholeGame(5)).file;
    EXPECT_EQ(post(file, "alice")->status, 201);
    EXPECT_EQ(post("rubbish", "alice")->status, 422);  // a refused post counts as well
    const auto third = post(file, "alice");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429);
    // Retry-After is whole seconds, within the minute the limit counts.
    const int wait = std::stoi(third->get_header_value("Retry-After"));
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 60);
    // Reading is not limited.
    EXPECT_EQ(get("/board?seed=42", "application/json")->status, 200);
}

TEST_P(BoardTest, ABodyOverTheCapIsRefusedUnread) {
    ServerOptions options;
    // The 5000-byte body is over the cap and is refused with 413 before it is verified.
    options.bodyLimit = 4096;
    start(options);
    const auto answer = post(std::string(5000, 'x'), "alice");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_TRUE(json::parse(answer->body).contains("error"));
    // A real game file, under the cap, is still taken afterwards.
    EXPECT_EQ(post(playedGame(42, wholeGame(5)).file, "alice")->status, 201);
}

TEST_P(BoardTest, ARemovedGameLeavesTheBoard) {
    start();
    const auto kept = json::parse(post(playedGame(42, wholeGame(5, 1)).file, "alice")->body);
    const auto removed = json::parse(post(playedGame(42, wholeGame(5, 2)).file, "rude name")->body);
    // remove answers true for an id it deleted and false when the id is already gone.
    EXPECT_TRUE(store->remove(removed["id"]));
    EXPECT_FALSE(store->remove(removed["id"]));
    const auto rows = boardJson("?seed=42")["tables"][0]["rows"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], kept["id"]);
    // Removal takes the stored file with it, not only its row.
    EXPECT_EQ(get("/games/" + removed["id"].dump())->status, 404);
}

// The board page's form, for a file from the terminal or Windows game, works without
// scripts: a game taken shows the board at its row; one refused, a page that says why.
TEST_P(BoardTest, TheBoardPagesFormPostsAFile) {
    ServerOptions options;
    options.key = "k";
    start(options);
    // A multipart post as the page's form sends it, with the name as markup and the key as a form
    // field instead of a header.
    const auto form = [&](const std::string& file, const std::string& key) {
        const httplib::MultipartFormDataItems items{
            {"file", file, "game.txt", "text/plain"}, {"name", "<i>ada</i>", "", ""}, {"key", key, "", ""}};
        return client->Post("/games", items);
    };
    const auto taken = form(playedGame(42, wholeGame(5)).file, "k");
    ASSERT_TRUE(taken);
    // A game taken redirects to its seed's board at the anchor of its row, with 303 so the browser
    // follows with a GET.
    EXPECT_EQ(taken->status, 303);
    EXPECT_EQ(taken->get_header_value("Location"), "/board?seed=42#game-1");
    // The name keeps its markup as typed.
    EXPECT_EQ(boardJson("?seed=42")["tables"][0]["rows"][0]["name"], "<i>ada</i>");

    const auto refused = form("not a game", "k");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422);
    EXPECT_NE(refused->body.find("the posted file: not a game file"), std::string::npos);
    // A wrong key in the form field is refused 401 as in the header.
    EXPECT_EQ(form(playedGame(43, wholeGame(5)).file, "wrong")->status, 401);

    const auto page = get("/board?seed=42");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("enctype=\"multipart/form-data\""), std::string::npos);
    EXPECT_NE(page->body.find("name=\"key\""), std::string::npos);
}

TEST_P(BoardTest, HealthAnswersWhileTheDatabaseDoes) {
    start();
    const auto health = get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Even the health answer carries a Content-Security-Policy header.
    EXPECT_FALSE(health->get_header_value("Content-Security-Policy").empty());
}

// Every test above runs once on each engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BoardTest, ::testing::Values("sqlite", "postgres"), engineName);

// A disk that takes no more: SQLite fails the commit, the post is answered 503 with a
// time to try again, nothing is half kept, and once the disk takes writes again the board
// goes on without a restart.
class SqliteBoardTest : public BoardTest {};

TEST_P(SqliteBoardTest, AFullDiskGives503AndTheBoardRecovers) {
    start();
    const std::string before = playedGame(42, wholeGame(5, 1)).file;
    ASSERT_EQ(post(before, "alice")->status, 201);
    // The size of SQLite's write-ahead log after one post.
    const auto size = std::filesystem::file_size(database + "-wal");

    // Ignoring SIGXFSZ makes a write past the file-size limit fail instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit full = original;
    // The limit is set to the log's present size, so any write that would grow a file past it
    // fails; it holds for the whole process, server thread included.
    full.rlim_cur = size;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const std::string during = playedGame(42, wholeGame(5, 2)).file;
    const auto refused = post(during, "bob");
    // Restored before any assertion, since a failing ASSERT leaves the test at once and would
    // leave the limit in place.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503) << refused->body;
    EXPECT_FALSE(refused->get_header_value("Retry-After").empty());
    // The failed commit kept nothing: the table still has one row.
    EXPECT_EQ(boardJson("?seed=42")["tables"][0]["rows"].size(), 1u);

    // The same file is now taken as new with 201, not answered 200 as a repeat, so nothing of the
    // refused post was stored.
    EXPECT_EQ(post(during, "bob")->status, 201);
    EXPECT_EQ(boardJson("?seed=42")["tables"][0]["rows"].size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, SqliteBoardTest, ::testing::Values("sqlite"), engineName);

}  // namespace
}  // namespace fizz::board::testing
