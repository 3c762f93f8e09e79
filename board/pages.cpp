// The board as the server renders it: HTML for people, JSON for programs.

#include "board/pages.h"

#include <nlohmann/json.hpp>

namespace fizz::board {
namespace {

// Reads the daily number as digits: the first four, then two, then the rest, joined with dashes.
// This assumes the number has eight digits.
std::string boardTitle(const BoardKey& key) {
    if (key.daily) {
        const std::string date = std::to_string(*key.daily);
        return "The daily market of " + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
    }
    return "Seed " + std::to_string(key.seed);
}

// The address of this very board, used for the link at the foot of its page.
std::string boardAddress(const BoardKey& key) {
    return key.daily ? "/board?daily=" + std::to_string(*key.daily) : "/board?seed=" + std::to_string(key.seed);
}

// Shared by every page here; callers add the title and then close the head themselves.
constexpr std::string_view head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="/board.css">
)";

}  // namespace

// Both quote characters are replaced, so the result can stand in element text or in an attribute
// quoted either way.
std::string escapeHtml(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': safe += "&amp;"; break;
            case '<': safe += "&lt;"; break;
            case '>': safe += "&gt;"; break;
            case '"': safe += "&quot;"; break;
            case '\'': safe += "&#39;"; break;
            default: safe += c;
        }
    }
    return safe;
}

std::string dollars(std::int64_t cents) {
    const bool negative = cents < 0;
    // Negates in unsigned arithmetic so that the most negative int64 also gets its magnitude
    // without signed overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string whole = std::to_string(magnitude / 100);
    // Inserts commas from the right, one every three digits. For "1234567" the size is 7, so the
    // first comma goes at 4 ("1234,567") and the next at 1 ("1,234,567").
    for (auto at = static_cast<std::ptrdiff_t>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    const auto rest = magnitude % 100;
    // Cents are padded to two digits. For example, -123456 gives "-1,234.56" and 5 gives "0.05".
    return (negative ? "-" : "") + whole + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::string boardHtml(const BoardView& view) {
    const std::string title = boardTitle(view.key);
    std::string html(head);
    html += "<title>" + escapeHtml(title) + " — Fizzwhistleton board</title>\n</head>\n<body>\n<main>\n";
    html += "<h1>" + escapeHtml(title) + "</h1>\n";
    html += "<p>Every game here was played again by the board itself from its file; only finished games are ranked.";
    if (view.pageServed) html += " <a href=\"/\">Play the game</a>.";
    html += "</p>\n";
    // A board with no tables still gets its heading, this message and the posting form.
    if (view.tables.empty()) html += "<p>No games yet.</p>\n";
    for (const BoardTable& table : view.tables) {
        const std::string days = std::to_string(table.days) + (table.days == 1 ? " day" : " days");
        html += "<section>\n<h2>" + days + "</h2>\n<table>\n<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\">Name</th>"
                "<th scope=\"col\">Final cash</th><th scope=\"col\">Goal</th><th scope=\"col\">Games</th>"
                "<th scope=\"col\">Game</th></tr></thead>\n<tbody>\n";
        for (const BoardRow& row : table.rows) {
            const std::string id = std::to_string(row.id);
            // Each row carries the id "game-ID", so a link can point straight at one game. The
            // name is the only text from a player and is escaped.
            html += "<tr id=\"game-" + id + "\"><td>" + std::to_string(row.rank) + "</td><td>" + escapeHtml(row.name) +
                    "</td><td>$" + dollars(row.finalCash) + "</td><td>" + (row.won ? "reached" : "missed") + "</td><td>" +
                    std::to_string(row.games) + "</td><td><a href=\"/games/" + id + "\">file</a>";
            if (view.pageServed) {
                // The page fetches the file from here into its opened files, by this name.
                const std::string inPage = "board-" + id + ".game&amp;from=games/" + id;
                html += " · <a href=\"/?replay=" + inPage + "\">watch</a> · <a href=\"/?ledger=" + inPage + "\">ledger</a>";
            }
            html += "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n</section>\n";
    }
    html += "<section>\n<h2>Put a game on this board</h2>\n"
            "<form method=\"post\" action=\"/games\" enctype=\"multipart/form-data\">\n"
            "<p><label>Game file <input type=\"file\" name=\"file\" required></label></p>\n"
            "<p><label>Your name <input type=\"text\" name=\"name\" required maxlength=\"32\"></label></p>\n";
    // A key field appears only when the board needs one for posting.
    if (view.keyNeeded) html += "<p><label>The board's key <input type=\"password\" name=\"key\" required></label></p>\n";
    html += "<p><button type=\"submit\">Post the game</button></p>\n</form>\n"
            "<p>A game goes on the board of its own seed or daily market. From a terminal: "
            "<code>curl -H 'Content-Type: text/plain' --data-binary @GAMEFILE 'http://HOST/games?name=NAME'</code>.</p>\n</section>\n";
    html += "<p><a href=\"/board\">Today's daily market</a> · <a href=\"" + escapeHtml(boardAddress(view.key)) +
            "\">this board</a></p>\n</main>\n</body>\n</html>\n";
    return html;
}

std::string boardJson(const BoardView& view) {
    nlohmann::json tables = nlohmann::json::array();
    for (const BoardTable& table : view.tables) {
        nlohmann::json rows = nlohmann::json::array();
        for (const BoardRow& row : table.rows) {
            rows.push_back({{"rank", row.rank}, {"name", row.name}, {"final", row.finalCash}, {"won", row.won},
                            {"games", row.games}, {"id", row.id}});
        }
        tables.push_back({{"days", table.days}, {"rows", std::move(rows)}});
    }
    // "seed" is always present. "daily" is null unless the board is a daily market, and then it is
    // the number as a string.
    nlohmann::json board{{"seed", view.key.seed}, {"daily", nullptr}, {"tables", std::move(tables)}};
    if (view.key.daily) board["daily"] = std::to_string(*view.key.daily);
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD instead of making
    // dump throw.
    return board.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// All three texts are escaped, including backTo, which becomes the href of the way back.
std::string messageHtml(std::string_view title, std::string_view message, std::string_view backTo) {
    std::string html(head);
    html += "<title>" + escapeHtml(title) + "</title>\n</head>\n<body>\n<main>\n<h1>" + escapeHtml(title) + "</h1>\n<p>" +
            escapeHtml(message) + "</p>\n<p><a href=\"" + escapeHtml(backTo) + "\">Back to the board</a></p>\n</main>\n</body>\n</html>\n";
    return html;
}

}  // namespace fizz::board
