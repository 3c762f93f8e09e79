#pragma once

#include <array>
#include <cstdint>

namespace fizz {

// A generator of chance: seeded once, then each draw yields its next number (0 or more).
class Generator {
public:
    virtual ~Generator() = default;
    virtual void seed(std::uint32_t seed) = 0;
    virtual int next() = 0;
};

// The generators a game file can name, each carried as the game's own code so that a seed
// deals the same game on every platform, whatever C library the program is built on.

// "glibc rand": an additive feedback generator over 31 words, seeded through
// multiplications by 16807 modulo 2^31 - 1, its first 310 numbers thrown away; numbers
// from 0 to 2^31 - 1. Every new game is dealt by it.
class GlibcRand final : public Generator {
public:
    void seed(std::uint32_t seed) override;
    int next() override;

private:
    std::array<std::uint32_t, 31> words_{};
    std::size_t front_ = 3;  // the word added to, and the one added, 3 words behind it
    std::size_t rear_ = 0;
};

// "msvcrt rand": the Windows C runtime's 32-bit linear congruential generator, numbers
// from 0 to 32767; files written by the Windows build before every platform dealt alike.
class MsvcrtRand final : public Generator {
public:
    void seed(std::uint32_t seed) override { state_ = seed; }
    int next() override;

private:
    std::uint32_t state_ = 1;
};

// "libc rand": the WebAssembly C library's 64-bit linear congruential generator, numbers
// from 0 to 2^31 - 1; files written by the page before every platform dealt alike.
class WasmLibcRand final : public Generator {
public:
    void seed(std::uint32_t seed) override { state_ = seed - 1; }
    int next() override;

private:
    std::uint64_t state_ = 0;
};

}  // namespace fizz
