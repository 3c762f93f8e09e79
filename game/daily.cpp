/*
 * Packs a time's UTC date into a seed as year*10000 + month*100 + day, and formats such a seed
 * back as a dashed date.
 */
#include "game/daily.h"

#include <cstdio>

namespace fizz {

std::uint32_t dailySeed(std::time_t now) {
    const std::tm* utc = std::gmtime(&now);
    // When gmtime cannot convert the time, the seed falls back to one that dailyDate shows as
    // 1970-01-01.
    if (utc == nullptr) return 19700101;
    return static_cast<std::uint32_t>(utc->tm_year + 1900) * 10000 + static_cast<std::uint32_t>(utc->tm_mon + 1) * 100 +
           static_cast<std::uint32_t>(utc->tm_mday);
}

std::string dailyDate(std::uint32_t seed) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(seed / 10000),
                  static_cast<unsigned>(seed / 100 % 100), static_cast<unsigned>(seed % 100));
    return text;
}

}  // namespace fizz
