#include "program/game_file.h"

namespace fizz {
namespace {

constexpr std::string_view formatKey = "fizzwhistleton game ";

// "key value" with this key: the value, or nothing.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') return std::nullopt;
    return line.substr(key.size() + 1);
}

std::optional<std::uint32_t> seedOf(std::optional<std::string_view> text) {
    if (!text || text->empty() || text->size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string formatHeader(const GameFileHeader& header) {
    return std::string(formatKey) + std::to_string(gameFileFormat) + "\nversion " + header.version + "\nseed " +
           std::to_string(header.seed) + "\ngenerator " + header.generator + "\nstarted " + header.started + "\n";
}

std::optional<GameFileText> parseGameFile(std::string_view text) {
    GameFileText file;
    std::vector<std::string_view> lines;
    for (std::size_t at = 0;;) {
        const auto end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
        file.wholeLength = at;
    }
    constexpr std::size_t headerLines = 5;
    if (lines.size() < headerLines || lines[0] != std::string(formatKey) + std::to_string(gameFileFormat)) {
        return std::nullopt;
    }
    const auto version = valueOf(lines[1], "version");
    const auto seed = seedOf(valueOf(lines[2], "seed"));
    const auto generator = valueOf(lines[3], "generator");
    const auto started = valueOf(lines[4], "started");
    if (!version || !seed || !generator || !started) return std::nullopt;
    file.header = {std::string(*version), *seed, std::string(*generator), std::string(*started)};
    for (std::size_t i = headerLines; i < lines.size(); ++i) {
        if (!lines[i].empty()) file.entries.emplace_back(lines[i]);
    }
    return file;
}

std::string generatorName() {
#if defined(_WIN32)
    return "msvcrt rand";
#elif defined(__GLIBC__)
    return "glibc rand";
#elif defined(__APPLE__)
    return "darwin rand";
#else
    return "libc rand";
#endif
}

}  // namespace fizz
