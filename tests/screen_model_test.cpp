// The console's model of the screen against a real terminal emulator: after every
// blocking point of whole scripted games, each cell's character and colours and the
// cursor must be what libvterm shows for the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "console/console.h"
#include "console/screen_model.h"
#include "support/fake_host.h"
#include "support/games.h"
#include "support/screen.h"

namespace fizz {
namespace {

using namespace fizz::testing;

char32_t firstCodepoint(const std::string& glyph) {
    if (glyph.empty()) return Screen::continuationCell;
    const auto lead = static_cast<unsigned char>(glyph[0]);
    if (lead < 0x80) return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length && i < static_cast<int>(glyph.size()); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(glyph[static_cast<std::size_t>(i)]) & 0x3F);
    }
    return value;
}

// Where the model and the emulator part, or "" where they agree.
std::string firstDifference(const ScreenModel& model, const Screen& terminal) {
    std::ostringstream difference;
    for (int row = 0; row < model.rows(); ++row) {
        for (int column = 0; column < model.columns(); ++column) {
            const auto& cell = model.cell(column, row);
            char32_t shown = terminal.characterAt(column, row);
            if (shown == 0) shown = U' ';
            const bool blank = cell.glyph == " ";
            const int foreground = cell.attribute == ScreenModel::terminalColors || (cell.attribute & ScreenModel::backgroundOnly)
                                       ? -1
                                       : cell.attribute & 0xF;
            const int background = cell.attribute == ScreenModel::terminalColors ? -1 : (cell.attribute >> 4) & 0xF;
            if (shown != firstCodepoint(cell.glyph)) {
                difference << "character";
            } else if (!blank && shown != Screen::continuationCell && terminal.colorAt(column, row) != foreground) {
                difference << "colour " << terminal.colorAt(column, row) << " against " << foreground;
            } else if (terminal.backgroundAt(column, row) != background) {
                difference << "background " << terminal.backgroundAt(column, row) << " against " << background;
            } else {
                continue;
            }
            difference << " at (" << column << ", " << row << "): the terminal's row is [" << terminal.row(row)
                       << "], the model's [" << model.rowText(row) << "]";
            return difference.str();
        }
    }
    const auto cursor = model.cursor();
    const std::pair<int, int> expected{std::min(cursor.column, model.columns() - 1), cursor.row};
    if (terminal.cursor() != expected) {
        difference << "cursor at (" << terminal.cursor().first << ", " << terminal.cursor().second << "), the model's at ("
                   << expected.first << ", " << expected.second << ")";
    }
    return difference.str();
}

// Plays the game and holds the model against the emulator at every wait and at the end.
void expectModelFollowsTheTerminal(FakeHost& fake, const std::string& name) {
    Screen terminal;
    std::size_t fed = 0;
    int compared = 0;
    std::string disagreement;
    const auto compare = [&] {
        terminal.feed(std::string_view(fake.terminal).substr(fed));
        fed = fake.terminal.size();
        // A terminal too small shows only a line that says so, never the game's screen.
        if (fake.size && (fake.size->columns < 80 || fake.size->rows < 22)) return;
        ++compared;
        if (disagreement.empty()) {
            const std::string difference = firstDifference(screen(), terminal);
            if (!difference.empty()) disagreement = "at blocking point " + std::to_string(compared) + ": " + difference;
        }
    };
    fake.atEveryWait = compare;
    play(fake);
    compare();
    EXPECT_EQ(disagreement, "") << name;
    EXPECT_GT(compared, 5) << name;
}

TEST(ScreenModel, FollowsTheTerminalThroughWholeGames) {
    const std::string wide = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
    const struct {
        std::string name;
        std::vector<std::string> typed;
        std::vector<int> randomNumbers;
        std::deque<FakeHost::Happening> happenings;
    } games[] = {
        {"two days of the examples",
         {"5\n", "100\n", "1\n", "8\n", "4\n", "50\n", "1\n", "10\n", "2\n", "25\n"},
         {880, 0, 0, 0, 3, 2, 15, 135, 0},
         {}},
        {"refusals", {"1\n", "0\n", "2\n", "1\n", "100\n", "0\n", "81\n", "80\n", "10\n"}, {0, 0, 0, 0, 0}, {}},
        {"rubbish, wide characters, control characters and tabs",
         {"\t\x01x\n", "3\n", wide + "\n", "1\n", "caf\xC3\xA9 \xE2\x82\xAC\n", "2\n", "1\n", "\x7F\n", "1\n", "7\n"},
         {0, 0, 0, 0, 0},
         {}},
        {"a line longer than the screen is wide, at the welcome and in the box",
         {std::string(170, 'w') + "\n", "1\n", "0\n", std::string(300, 'z') + "\n", "0\n", "0\n", "0\n", "5\n"},
         {0, 0, 0, 0, 0},
         {}},
        {"a day with news of destruction",
         {"2\n", "0\n", "0\n", "-100\n", "0\n", "0\n", "0\n", "0\n", "0\n", "1\n"},
         {999, 0, 0, 0, 0, 61, 54, 599},
         {}},
        {"stopped and continued, resized down and up, at questions, the count and the pause",
         {"1\n", "0\n", "1\n", "4\n", "2\n", "1\n"},
         {999, 0, 0, 0, 99},
         {{2, Wakeup::suspend},
          {3, Wakeup::resize, TerminalSize{70, 20}},
          {4, Wakeup::resize, TerminalSize{80, 25}},
          {9, Wakeup::resume},
          {12, Wakeup::suspend},
          {16, Wakeup::suspend}}},
    };
    for (const auto& game : games) {
        FakeHost fake = scriptedGame(game.typed, game.randomNumbers);
        fake.happenings = game.happenings;
        expectModelFollowsTheTerminal(fake, game.name);
        const int stops = static_cast<int>(
            std::count_if(game.happenings.begin(), game.happenings.end(),
                          [](const FakeHost::Happening& happening) { return happening.what == Wakeup::suspend; }));
        EXPECT_EQ(fake.suspends, stops) << game.name;
    }
}

struct WidthCase {
    char32_t codepoint;
    int cells;
};

// Characters from each kind of range the width table draws from the Unicode data, with
// neighbours that stay narrow.
TEST(CellWidth, TakesTheCellsTheUnicodeDataGives) {
    const WidthCase cases[] = {
        {U'a', 1}, {0x00E9, 1}, {0xFFFD, 1}, {0x0378, 1}, {0x10FFFF, 1},
        // Combining and enclosing marks, zero-width format characters, joining jamo.
        {0x0301, 0}, {0x05B0, 0}, {0x1AB0, 0}, {0x20E3, 0}, {0x200B, 0}, {0x200D, 0}, {0xFE0F, 0},
        {0xE0001, 0}, {0x1160, 0}, {0x3099, 0},
        // Format characters that show: the soft hyphen, a mark printed before a number.
        {0x00AD, 1}, {0x0600, 1},
        // East Asian Wide and Fullwidth, and what their blocks hold unassigned.
        {0x1100, 2}, {0x3000, 2}, {0x4E2D, 2}, {0xAC00, 2}, {0xFF21, 2}, {0xFF61, 1}, {0x20000, 2}, {0x2FFFD, 2},
        // Emoji shown as emoji by default, in each block the screen may meet them.
        {0x1F300, 2}, {0x1F64F, 2}, {0x1F680, 2}, {0x1F6F8, 2}, {0x1F90C, 2}, {0x1FA70, 2}, {0x1FAF8, 2},
        {0x2614, 2}, {0x26A1, 2}, {0x2705, 2}, {0x27B0, 2}, {0x27BF, 2}, {0x2B50, 2}, {0x2B55, 2}, {0x1F1E6, 2},
        // Emoji shown as text unless asked otherwise.
        {0x2600, 1}, {0x2764, 1}, {0x1F321, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(cellWidth(c.codepoint), c.cells) << std::hex << "U+" << static_cast<unsigned>(c.codepoint);
}

}  // namespace
}  // namespace fizz
