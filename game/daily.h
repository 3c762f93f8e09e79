#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace fizz {

// The daily market: every game dealt on the same day in UTC gets the same prices and
// draws on the same platform, its seed being that date as a number (20261215 on
// 15 December 2026).
std::uint32_t dailySeed(std::time_t now);

// The date a daily seed stands for, as 2026-12-15.
std::string dailyDate(std::uint32_t seed);

}  // namespace fizz
