// The scores in the page: a file of the page's storage, added to under its Web Lock as
// any kept file is, so that two tabs finishing at once both keep their line.

#include "program/scores_file.h"

namespace fizz {

std::optional<std::string> scoresFilePath(std::string&) { return std::string("/fizzwhistleton/scores"); }

std::string_view watchAgainHint() { return "Watch the last game again, or see its ledger, with the links below.\n"; }

}  // namespace fizz
