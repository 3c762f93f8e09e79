/*
 * Reads and writes the plain-text game file. GameFileReader::take splits incoming bytes into
 * lines, however they are chunked, and enforces the size and line limits as it goes. takeLine
 * keeps the first five lines as the header and the rest, minus blank ones, as entries. finish then
 * turns the header's key-value lines into a GameFileHeader. parseGameFile runs a reader over a
 * whole text at once.
 */
#include "program/game_file.h"

namespace fizz {
namespace {

constexpr std::string_view formatKey = "fizzwhistleton game ";
constexpr std::size_t headerLines = 5;

// "key value" with this key: the value, or nothing.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') return std::nullopt;
    return line.substr(key.size() + 1);
}

std::optional<std::uint32_t> seedOf(std::optional<std::string_view> text) {
    // Ten digits at most keep the value well inside 64 bits; "4294967296" has ten digits but
    // exceeds 0xFFFFFFFF below and is refused.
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

GameFileReader::Verdict GameFileReader::take(std::string_view bytes) {
    while (verdict_ == Verdict::reading && !bytes.empty()) {
        const auto end = bytes.find('\n');
        // A piece runs up to and including the next newline, or is all that remains, so a line
        // split across calls is joined in line_.
        const std::size_t piece = end == std::string_view::npos ? bytes.size() : end + 1;
        length_ += piece;
        // The running total is checked before the piece is stored, so memory never grows past the
        // limit.
        if (length_ > gameFileSizeLimit) return verdict_ = Verdict::tooLarge;
        line_.append(bytes.substr(0, piece));
        bytes.remove_prefix(piece);
        if (line_.size() > gameFileLineLimit) {
            // Nothing but the header's first line can tell what the file is.
            return verdict_ = header_.empty() ? Verdict::notAGameFile : Verdict::tooLarge;
        }
        if (line_.ends_with('\n')) {
            line_.pop_back();
            // A line ending in "\r\n" is taken without its carriage return.
            if (line_.ends_with('\r')) line_.pop_back();
            verdict_ = takeLine(line_);
            line_.clear();
            // Moves only after a complete line, so a last line with no newline stays outside
            // wholeLength.
            text_.wholeLength = length_;
        }
    }
    return verdict_;
}

GameFileReader::Verdict GameFileReader::takeLine(std::string_view line) {
    if (header_.size() < headerLines) {
        // Only the first line must match exactly, such as "fizzwhistleton game 1"; later header
        // lines are checked in finish.
        if (header_.empty() && line != std::string(formatKey) + std::to_string(gameFileFormat)) {
            return Verdict::notAGameFile;
        }
        header_.emplace_back(line);
    } else if (!line.empty()) {
        text_.entries.emplace_back(line);
    }
    return Verdict::reading;
}

std::optional<GameFileText> GameFileReader::finish() {
    // A partial last line still in line_ is ignored here.
    if (verdict_ != Verdict::reading || header_.size() < headerLines) return std::nullopt;
    const auto version = valueOf(header_[1], "version");
    const auto seed = seedOf(valueOf(header_[2], "seed"));
    const auto generator = valueOf(header_[3], "generator");
    const auto started = valueOf(header_[4], "started");
    if (!version || !seed || !generator || !started) return std::nullopt;
    text_.header = {std::string(*version), *seed, std::string(*generator), std::string(*started)};
    return std::move(text_);
}

std::optional<GameFileText> parseGameFile(std::string_view text) {
    GameFileReader reader;
    reader.take(text);
    return reader.finish();
}

}  // namespace fizz
