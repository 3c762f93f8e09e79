#include "game/chance.h"

#include <cstdlib>

namespace fizz {
namespace {

constexpr std::string_view msvcrtName = "msvcrt rand";
constexpr std::string_view wasmLibcName = "libc rand";

#if defined(__GLIBC__)
// The C library's own generator, which is the dealing one here: its numbers are those of
// the carried copy, drawn where the platform's generator can be seen to deal the game.
class PlatformRand final : public Generator {
public:
    void seed(std::uint32_t seed) override { std::srand(seed); }
    int next() override { return std::rand(); }
};
#endif

}  // namespace

bool carriesGenerator(std::string_view name) {
    return name == dealingGenerator || name == msvcrtName || name == wasmLibcName;
}

std::unique_ptr<Generator> generatorNamed(std::string_view name, Sharing sharing) {
    if (name == dealingGenerator) {
#if defined(__GLIBC__)
        if (sharing == Sharing::platformWhereSame) return std::make_unique<PlatformRand>();
#endif
        (void)sharing;
        return std::make_unique<GlibcRand>();
    }
    if (name == msvcrtName) return std::make_unique<MsvcrtRand>();
    if (name == wasmLibcName) return std::make_unique<WasmLibcRand>();
    return nullptr;
}

}  // namespace fizz
