#include "board/store.h"

namespace fizz::board {

// When daily is set, the seed is left out of the text.
std::string BoardKey::text() const { return daily ? "d" + std::to_string(*daily) : "s" + std::to_string(seed); }

BoardKey boardOf(const VerifiedGame& game) { return {game.seed, game.daily}; }

std::unique_ptr<Store> openSqliteStore(const std::string& path);
std::unique_ptr<Store> openPostgresStore(const std::string& address);

std::unique_ptr<Store> openStore(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) return openPostgresStore(where);
    return openSqliteStore(where);
}

}  // namespace fizz::board
