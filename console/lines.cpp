/*
 * Turns the screen model into plain lines for a screen reader. At each wait, writeNews collects
 * each row's texts written after `newsFrom`, leaving out box drawing and the question's own cells,
 * and orders them band by band and panel by panel. It then adds the squeezed question. The note
 * functions move `newsFrom` past characters that are no news, such as echoed answers, and track
 * whether a question's line is left open for its answer. Everything goes to `unsentOutput`, and
 * `LinesState` carries the state between calls.
 */
#include "console/lines.h"

#include <algorithm>
#include <climits>

namespace fizz::detail {
namespace {

// Words of two colours this far apart belong to two panels.
constexpr int panelGap = 3;

bool isRule(const std::string& glyph) { return glyph == "-" || glyph == "_" || glyph == "="; }

// A cell draws if it holds a bar or lies in a run of two or more of the same rule glyph. For "a --
// b", columns 2 and 3 draw, while a lone "-" stays text. "-_" is two lone glyphs, because a run
// continues only on the same glyph.
std::vector<bool> drawingCells(const ScreenModel& screen, int row) {
    std::vector<bool> drawing(static_cast<std::size_t>(screen.columns()), false);
    for (int column = 0; column < screen.columns();) {
        const std::string& glyph = screen.cell(column, row).glyph;
        int end = column + 1;
        if (isRule(glyph)) {
            while (end < screen.columns() && screen.cell(end, row).glyph == glyph) ++end;
        }
        if (glyph == "|" || end - column >= 2) {
            std::fill(drawing.begin() + column, drawing.begin() + end, true);
        }
        column = end;
    }
    return drawing;
}

// Question pieces are inclusive ranges of character counts. noteQuestion takes the count before
// the text plus one as the first, and the count after it as the last.
bool inQuestion(const ScreenModel::Cell& cell, const LinesState& lines) {
    return std::any_of(lines.questionCells.begin(), lines.questionCells.end(), [&](const auto& piece) {
        return cell.written >= piece.firstCharacter && cell.written <= piece.lastCharacter;
    });
}

// Blanks squeezed to one, none at either end.
std::string squeezed(std::string_view text) {
    std::string result;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A blank seen before any text sets nothing, so leading blanks vanish. A pending blank
            // is added only before a later character, so trailing ones vanish too. "  How  many? "
            // becomes "How many?".
            blank = !result.empty();
            continue;
        }
        if (blank) result += ' ';
        blank = false;
        result += c;
    }
    return result;
}

}  // namespace

std::vector<RowText> textsOnRow(const ScreenModel& screen, int row, const LinesState& lines) {
    const std::vector<bool> drawing = drawingCells(screen, row);
    std::vector<RowText> texts;
    bool open = false;
    int blanks = 0;
    std::uint16_t lastAttribute = 0;
    for (int column = 0; column < screen.columns(); ++column) {
        const ScreenModel::Cell& cell = screen.cell(column, row);
        if (cell.glyph.empty()) continue;  // the right half of a wide character
        if (drawing[static_cast<std::size_t>(column)] || inQuestion(cell, lines)) {
            open = false;
            continue;
        }
        if (cell.glyph == " ") {
            ++blanks;
            continue;
        }
        const auto attribute = static_cast<std::uint16_t>(cell.attribute & 0xFF);
        // Texts split at three or more blanks only when the colour byte also changes. With a gap
        // of 3 blanks, "Cash" in 0x07 and "Stock" in 0x0E become two texts. In one colour they
        // stay one text, "Cash Stock".
        if (open && blanks >= panelGap && attribute != lastAttribute) open = false;
        if (!open) {
            texts.push_back({column, "", false});
            open = true;
        } else if (blanks > 0) {
            texts.back().text += ' ';
        }
        blanks = 0;
        lastAttribute = attribute;
        texts.back().text += cell.glyph;
        // One character written after `newsFrom` makes the whole text news, so a changed figure
        // brings its label along.
        texts.back().news = texts.back().news || cell.written > lines.newsFrom;
    }
    return texts;
}

std::vector<std::string> newsOnScreen(const ScreenModel& screen, const LinesState& lines) {
    std::vector<std::string> news;
    for (int row = 0; row < screen.rows();) {
        // A band: rows that hold text, one after another. Where texts stand side by side,
        // the left panel is read first, then the right.
        std::vector<std::vector<RowText>> band;
        // This is the smallest column where a second text on any row of the band starts. With
        // texts at columns 0 and 40 on one row and 0 and 42 on another, it is 40. The first pass
        // reads the column-0 texts, and the second reads those at 40 and 42.
        int rightPanel = INT_MAX;
        for (; row < screen.rows(); ++row) {
            auto texts = textsOnRow(screen, row, lines);
            if (texts.empty()) break;
            for (std::size_t i = 1; i < texts.size(); ++i) rightPanel = std::min(rightPanel, texts[i].column);
            band.push_back(std::move(texts));
        }
        // Skips the empty row that ended the band.
        ++row;
        for (const bool right : {false, true}) {
            for (const auto& texts : band) {
                for (const RowText& text : texts) {
                    if (text.news && (text.column >= rightPanel) == right) news.push_back(text.text);
                }
            }
        }
    }
    return news;
}

std::string closeLine(LinesState& lines) {
    if (!lines.lineOpen) return "";
    lines.lineOpen = false;
    return "\n";
}

void writeNews(ConsoleState& state) {
    LinesState& lines = state.lines;
    std::string text;
    // Closes a question line left open, so news never runs on after a question's trailing space.
    const auto startLine = [&] {
        text += closeLine(lines);
        // A cleared screen starts a block of its own, set off by one empty line.
        if (lines.clearedSinceNews && lines.wroteAnything) text += '\n';
        lines.clearedSinceNews = false;
        lines.wroteAnything = true;
    };
    for (const std::string& line : newsOnScreen(state.screen, lines)) {
        startLine();
        text += line + '\n';
    }
    std::string question = squeezed(lines.question);
    // With no new question text but a request to ask again, the last question is repeated.
    if (question.empty() && lines.askAgain) question = lines.lastQuestion;
    if (!question.empty()) {
        startLine();
        // Here the answer is written on the same line, so the line stays open until the answer
        // ends it.
        if (lines.answerFollowsQuestion) {
            text += question + ' ';
            lines.lineOpen = true;
        } else {
            text += question + '\n';
        }
        lines.lastQuestion = question;
    }
    lines.question.clear();
    lines.questionCells.clear();
    lines.askAgain = false;
    // Everything put so far has been reported, so the next wait tells only what comes later.
    lines.newsFrom = state.screen.charactersPut();
    state.unsentOutput += text;
}

void noteQuestion(ConsoleState& state, std::uint64_t firstCharacter, std::string_view text) {
    state.lines.questionCells.push_back({firstCharacter, state.screen.charactersPut()});
    state.lines.question += text;
}

void noteAnswer(ConsoleState& state, std::string_view line) {
    state.lines.newsFrom = state.screen.charactersPut();
    // A terminal echoed the answer, and the line end with it; from a file the game shows
    // it, as it does when drawing.
    const bool fromFile = !state.host->inputIsTerminal();
    if (fromFile) state.unsentOutput += ScreenModel::echoed(line) + '\n';
    // The answer's line end has been written, by the terminal's echo or just above.
    if (fromFile || state.lines.answerFollowsQuestion) state.lines.lineOpen = false;
}

void noteAnswerKey(ConsoleState& state) { state.lines.newsFrom = state.screen.charactersPut(); }

void showRecordedAnswer(ConsoleState& state, std::string_view answer) {
    state.unsentOutput += ScreenModel::echoed(answer) + '\n';
    state.lines.lineOpen = false;
    state.lines.newsFrom = state.screen.charactersPut();
}

void echoTyping(ConsoleState& state, std::string_view before, std::string_view now) {
    auto same = static_cast<std::size_t>(std::mismatch(before.begin(), before.end(), now.begin(), now.end()).first -
                                         before.begin());
    // Back to the start of the character where the two part.
    const auto continues = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    while (same > 0 && same < before.size() && continues(before[same])) --same;
    std::string echo;
    for (std::size_t at = same; at < before.size();) {
        std::size_t end = at + 1;
        while (end < before.size() && continues(before[end])) ++end;
        for (int cell = cellWidth(decodeCharacter(before.substr(at, end - at))); cell > 0; --cell) echo += "\b \b";
        at = end;
    }
    echo += now.substr(same);
    state.unsentOutput += echo;
    state.lines.newsFrom = state.screen.charactersPut();
}

void endTypedAnswer(ConsoleState& state) {
    state.lines.newsFrom = state.screen.charactersPut();
    state.unsentOutput += closeLine(state.lines);
}

void finishLines(ConsoleState& state) {
    writeNews(state);
    state.unsentOutput += closeLine(state.lines);
}

// The flag adds one empty line before the next news, but only after something has already been
// written.
void startBlock(ConsoleState& state) {
    writeNews(state);
    state.lines.clearedSinceNews = true;
}

}  // namespace fizz::detail
