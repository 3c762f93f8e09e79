// Adding to the scores file: the same locked file the games are kept in, its lock waited
// for, since several games may end at once.

#include "program/locked_file.h"
#include "program/scores_file.h"

namespace fizz {

std::optional<std::string> appendScoreLine(const std::string& path, std::string_view line) {
    if (auto problem = makeFoldersFor(path)) return problem;
    std::string problem;
    const auto file =
        LockedFile::open(path, LockedFile::Opening::existingOrNew, problem, LockedFile::Holder::waitForIt);
    if (!file) return problem;
    // A line cut short by a crash keeps its own line; the record starts a new one.
    char last = '\n';
    if (auto failure = file->lastByte(last)) return failure;
    std::string record(line);
    if (last != '\n') record.insert(record.begin(), '\n');
    return file->append(record);
}

}  // namespace fizz
