/*
 * Keeps a typed answer and the screen in step: each character is drawn through the game's output
 * and recorded with the place it was drawn, and erasing wipes the screen from the first dropped
 * character's place to the cursor, then shortens the record.
 */
#include "console/answer.h"

#include <algorithm>

#include "console/console.h"

namespace fizz {

bool AnswerOnScreen::add(std::string_view character) {
    if (character.empty()) return false;
    const int width = cellWidth(decodeCharacter(character));
    if (width == 0) {
        // A combining mark joins the character before it, on the screen and here.
        if (characters_.empty()) return false;
        characters_.back().text += character;
        out() << character;
        return true;
    }
    const auto cursor = screen().cursor();
    // Fits while its last cell stays before the limit: at column 10, a width-2 character fits when
    // the limit is 12, not 11.
    if (cursor.column + width > std::min(screen().columns(), endColumn_)) return false;
    characters_.push_back({std::string(character), cursor});
    out() << character;
    return true;
}

void AnswerOnScreen::eraseLast() {
    if (!characters_.empty()) eraseFrom(characters_.size() - 1);
}

void AnswerOnScreen::eraseWord() {
    std::size_t first = characters_.size();
    while (first > 0 && characters_[first - 1].text == " ") --first;
    while (first > 0 && characters_[first - 1].text != " ") --first;
    eraseFrom(first);
}

void AnswerOnScreen::eraseAll() { eraseFrom(0); }

std::string AnswerOnScreen::text() const {
    std::string text;
    for (const auto& character : characters_) text += character.text;
    return text;
}

void AnswerOnScreen::eraseFrom(std::size_t first) {
    if (first >= characters_.size()) return;
    // Wipes up to the cursor, which follows the last character drawn, so any marks joined to a
    // character go with it.
    wipeTyped(characters_[first].drawnAt, screen().cursor());
    characters_.resize(first);
}

}  // namespace fizz
