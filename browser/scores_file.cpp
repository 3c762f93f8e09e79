// The scores in the page: a file of the page's storage, appended in one transaction so
// that two tabs finishing at once both keep their line.

#include "browser/storage.h"
#include "program/locked_file.h"
#include "program/scores_file.h"

namespace fizz {

std::optional<std::string> scoresFilePath(std::string&) { return std::string("/fizzwhistleton/scores"); }

std::optional<std::string> appendScoreLine(const std::string& path, std::string_view line) {
    if (auto problem = makeFoldersFor(path)) return problem;
    appendLineToStorage(path, line);
    return std::nullopt;
}

std::string_view watchAgainHint() { return "Watch the last game again, or see its ledger, with the links below.\n"; }

}  // namespace fizz
