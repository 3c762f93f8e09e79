/*
 * Counts each address's posts in a minute opened by its first post, under one mutex, and says how
 * long an address over its limit must wait.
 */
#include "board/post_limit.h"

namespace fizz::board {

std::optional<std::int64_t> PostLimit::take(const std::string& address, Clock::time_point now) {
    if (perMinute_ <= 0) return std::nullopt;
    constexpr auto minute = std::chrono::minutes(1);
    const std::lock_guard lock(mutex_);
    // Addresses whose minute is over are forgotten, so that many addresses cannot fill memory.
    if (now - lastSweep_ >= minute) {
        std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= minute; });
        lastSweep_ = now;
    }
    Window& window = windows_[address];
    if (window.posts == 0 || now - window.start >= minute) window = {now, 0};
    if (window.posts < perMinute_) {
        ++window.posts;
        return std::nullopt;
    }
    // With a limit of 2, posts at 0s and 10s pass, and one at 20s is told 40.
    const auto left = std::chrono::ceil<std::chrono::seconds>(window.start + minute - now).count();
    return left < 1 ? 1 : left;
}

}  // namespace fizz::board
