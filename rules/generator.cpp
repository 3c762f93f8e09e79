#include "rules/generator.h"

namespace fizz {

void GlibcRand::seed(std::uint32_t seed) {
    // The seed is taken as a signed 32-bit word, so seeds from 2^31 up start negative.
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    words_[0] = static_cast<std::uint32_t>(word);
    for (std::size_t i = 1; i < words_.size(); ++i) {
        // 16807 * word mod (2^31 - 1) without overflow (Schrage's method).
        const std::int32_t high = word / 127773;
        const std::int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        words_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = 3;
    rear_ = 0;
    for (int i = 0; i < 310; ++i) next();
}

int GlibcRand::next() {
    words_[front_] += words_[rear_];
    const auto drawn = static_cast<int>(words_[front_] >> 1);
    front_ = (front_ + 1) % words_.size();
    rear_ = (rear_ + 1) % words_.size();
    return drawn;
}

int MsvcrtRand::next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fff);
}

int WasmLibcRand::next() {
    state_ = state_ * 6364136223846793005u + 1;
    return static_cast<int>(state_ >> 33);
}

}  // namespace fizz
