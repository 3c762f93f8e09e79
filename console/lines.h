#pragma once

// Plain lines: at each wait, what is new on the screen model since the last wait, as
// lines of words a screen reader reads top to bottom, with the question last. No control
// sequence is ever written, and nothing depends on the terminal's size.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "console/screen_model.h"

namespace fizz::detail {

// A run of words on one row of the screen: what is left once the drawing of boxes,
// frames and rules is taken out. Runs of blanks inside it are squeezed to one.
struct RowText {
    int column;  // where it starts
    std::string text;
    bool news;  // some of its characters were written since the last wait
};
// The texts of a row, from left to right. Bars, and runs of two or more of the same
// hyphen, underscore or equals sign, only draw; a lone one is text (a minus sign). Two
// texts are apart where drawing stands between them, where the question stands, and
// where a wide gap separates words of different colours (two panels side by side).
std::vector<RowText> textsOnRow(const ScreenModel& screen, int row, const LinesState& lines);

// Every text written since the last wait, one a line: panel by panel where two stand
// side by side, top to bottom in each.
std::vector<std::string> newsOnScreen(const ScreenModel& screen, const LinesState& lines);

// Adds to the unsent output what is new and the question, and starts the news afresh.
void writeNews(ConsoleState& state);
// The game wrote a piece of the question the next wait asks, starting at this count of
// characters put.
void noteQuestion(ConsoleState& state, std::uint64_t firstCharacter, std::string_view text);
// A whole line answering the question was put on the screen model: it is no news, and
// it follows its question, echoed by the terminal or, from a file, written here.
void noteAnswer(ConsoleState& state, std::string_view line);
// A key of an answer from a game's record was put on the screen model: it is no news.
void noteAnswerKey(ConsoleState& state);
// That answer is whole: the game writes it, after its question where answers follow
// questions, and ends its line.
void showRecordedAnswer(ConsoleState& state, std::string_view answer);
// An answer the game shows after its question as it is typed, when it was `before` and
// is `now`: what was taken back is erased as a terminal's own line editing erases it
// (back, blank, back, a cell at a time), what was added follows. It is no news.
void echoTyping(ConsoleState& state, std::string_view before, std::string_view now);
// Enter ends the answer typed after its question, and its line.
void endTypedAnswer(ConsoleState& state);
// The game is over: what is new, and the last line ended.
void finishLines(ConsoleState& state);
// The screen is about to be cleared: what is new goes first, and what follows starts a
// block of its own.
void startBlock(ConsoleState& state);
// Ends the line the question left open, so that what follows starts on a fresh one.
std::string closeLine(LinesState& lines);

}  // namespace fizz::detail
