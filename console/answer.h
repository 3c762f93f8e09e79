#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace fizz {

// An answer as it stands on the screen while it is typed: where it begins and each
// character (with any combining marks) where it was drawn. It grows from the cursor, in
// the colour in force, and never reaches `endColumn` (a box's side) nor past the last
// column of its row, so no answer covers the drawing around it or scrolls the screen;
// every change goes through the game's output, so the screen model follows it exactly.
class AnswerOnScreen {
public:
    explicit AnswerOnScreen(int endColumn) : endColumn_(endColumn) {}

    // Draws one more character at the end; false, with nothing drawn, when it would not
    // fit on the row (or is a combining mark with nothing to join).
    bool add(std::string_view character);
    void eraseLast();
    // Back over any blanks at the end, then over the word before them.
    void eraseWord();
    void eraseAll();

    bool empty() const { return characters_.empty(); }
    std::string text() const;

private:
    struct Character {
        std::string text;
        ScreenModel::Position drawnAt;
    };
    void eraseFrom(std::size_t first);

    int endColumn_;
    std::vector<Character> characters_;
};

}  // namespace fizz
