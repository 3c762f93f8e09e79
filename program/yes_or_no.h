#pragma once

#include <string_view>

namespace fizz {

enum class Reply { yes, no, inputEnded };

// Asks a question that one key answers: y or Enter for yes, n for no; other keys do
// nothing. The key is shown after the question.
Reply askYesOrNo(std::string_view question);

}  // namespace fizz
