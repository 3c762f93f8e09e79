// The game's web page served by the board with --page: its files, their .gz copies, and
// nothing outside its folder.

#include <fstream>

#include "board_fixture.h"

namespace fizz::board::testing {
namespace {

void write(const std::filesystem::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PageTest : public BoardTest {};

TEST_P(PageTest, ThePagesFolderIsServedAndNothingOutsideIt) {
    const auto page = folder / "page";
    std::filesystem::create_directories(page / "sub");
    write(page / "index.html", "<!DOCTYPE html><title>the game</title>");
    write(page / "sub" / "fizzwhistleton.wasm", "plain wasm");
    write(page / "sub" / "fizzwhistleton.wasm.gz", "gzipped wasm");
    write(folder / "secret", "not the page's");
    std::filesystem::create_symlink(folder / "secret", page / "link");
    ServerOptions options;
    options.pageFolder = page.string();
    start(options);

    const auto index = get("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    EXPECT_EQ(index->body, "<!DOCTYPE html><title>the game</title>");
    EXPECT_NE(index->get_header_value("Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos);

    // The client takes no gzip unless told: the plain file; told, the copy as it is.
    EXPECT_EQ(get("/sub/fizzwhistleton.wasm")->body, "plain wasm");
    httplib::Headers gzip{{"Accept-Encoding", "gzip"}};
    client->set_decompress(false);
    const auto packed = client->Get("/sub/fizzwhistleton.wasm", gzip);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(packed->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(packed->body, "gzipped wasm");

    for (const char* outside : {"/link", "/../secret", "/sub/../../secret", "/%2e%2e/secret", "/nothing.js"}) {
        const auto refused = get(outside);
        ASSERT_TRUE(refused) << outside;
        EXPECT_EQ(refused->status, 404) << outside;
        EXPECT_EQ(refused->body.find("not the page's"), std::string::npos) << outside;
    }
    // The board's own routes come first, and its page links to the game.
    const auto board = get("/board?seed=1");
    ASSERT_TRUE(board);
    EXPECT_NE(board->body.find("<a href=\"/\">Play the game</a>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, PageTest, ::testing::Values("sqlite"), engineName);

}  // namespace
}  // namespace fizz::board::testing
