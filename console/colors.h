#pragma once

#include <cstdint>

namespace fizz {

// Colour values in the console attribute layout: bit 0 blue, bit 1 green, bit 2 red,
// bit 3 intensity; background colours are the same four bits shifted left by 4.
// White and grey share a value, and nothing is named 8 (dark grey).
constexpr std::int32_t fWHITE = 7;
constexpr std::int32_t fBLACK = 0;
constexpr std::int32_t fBLUE = 1;
constexpr std::int32_t fGREEN = 2;
constexpr std::int32_t fTEAL = 3;
constexpr std::int32_t fRED = 4;
constexpr std::int32_t fPURPLE = 5;
constexpr std::int32_t fBROWN = 6;
constexpr std::int32_t fGREY = 7;
constexpr std::int32_t fBRIGHT_BLUE = 9;
constexpr std::int32_t fBRIGHT_GREEN = 10;
constexpr std::int32_t fBRIGHT_TEAL = 11;
constexpr std::int32_t fBRIGHT_RED = 12;
constexpr std::int32_t fBRIGHT_PURPLE = 13;
constexpr std::int32_t fYELLOW = 14;
constexpr std::int32_t fBRIGHT_WHITE = 15;

constexpr std::int32_t bWHITE = 112;
constexpr std::int32_t bBLACK = 0;
constexpr std::int32_t bBLUE = 16;
constexpr std::int32_t bGREEN = 32;
constexpr std::int32_t bTEAL = 48;
constexpr std::int32_t bRED = 64;
constexpr std::int32_t bPURPLE = 80;
constexpr std::int32_t bBROWN = 96;
constexpr std::int32_t bGREY = 112;
constexpr std::int32_t bBRIGHT_BLUE = 144;
constexpr std::int32_t bBRIGHT_GREEN = 160;
constexpr std::int32_t bBRIGHT_TEAL = 176;
constexpr std::int32_t bBRIGHT_RED = 192;
constexpr std::int32_t bBRIGHT_PURPLE = 208;
constexpr std::int32_t bYELLOW = 224;
constexpr std::int32_t bBRIGHT_WHITE = 240;

}  // namespace fizz
