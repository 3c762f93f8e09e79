#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace fizz::board {

// So many posts a minute from each address: each address's minute begins with its first
// post and holds up to the limit.
class PostLimit {
public:
    using Clock = std::chrono::steady_clock;
    // 0: no limit.
    explicit PostLimit(int perMinute) : perMinute_(perMinute) {}
    // Nothing when this post may go on; otherwise the seconds until the address may post again.
    std::optional<std::int64_t> take(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Window {
        Clock::time_point start;
        int posts = 0;
    };
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    Clock::time_point lastSweep_{};
};

}  // namespace fizz::board
