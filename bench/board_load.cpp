// Real games posted to a running board by many clients at once, for the board's benchmark
// and its fault test. Every game is a new one (its own seed), played here first.
//
//   board_load post PORT CLIENTS GAMES DAYS FIRST_SEED ACKED_FILE
//       posts the games, and writes "seed id" to ACKED_FILE for each the board answered
//       with success, as soon as it answers; stops at the first refused connection
//   board_load bench PORT CLIENTS GAMES DAYS FIRST_SEED
//       times verifying alone and /health, then posts half the games alone and half while
//       boards are read, and prints rates and latencies
//   board_load file SEED DAYS
//       writes the file of one such game

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/verify.h"
#include "played_games.h"

namespace {

using Clock = std::chrono::steady_clock;
using fizz::board::testing::playedGame;
using fizz::board::testing::wholeGame;

std::vector<std::string> games(int count, int days, std::uint32_t firstSeed) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) files.push_back(playedGame(firstSeed + static_cast<std::uint32_t>(i), wholeGame(days, 0)).file);
    return files;
}

// Runs `work(client, index)` over the indices [0, count) on so many clients; each stops
// when `work` says so.
template <typename Work>
void onClients(int port, int clients, int count, Work work) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // as browsers and curl do
            client.set_read_timeout(30, 0);
            for (int i; (i = next++) < count;) {
                if (!work(client, i)) break;
            }
        });
    }
    for (auto& thread : threads) thread.join();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

int post(int port, int clients, const std::vector<std::string>& files, std::uint32_t firstSeed, const std::string& acked) {
    std::ofstream out(acked, std::ios::app);
    std::mutex outMutex;
    std::atomic<int> answered{0};
    onClients(port, clients, static_cast<int>(files.size()), [&](httplib::Client& client, int i) {
        const auto answer = client.Post("/games?name=load", files[static_cast<std::size_t>(i)], "text/plain");
        if (!answer) return false;  // the board is gone
        if (answer->status == 201 || answer->status == 200) {
            const auto id = answer->body.substr(answer->body.find("\"id\":") + 5);
            const std::lock_guard lock(outMutex);
            out << firstSeed + static_cast<std::uint32_t>(i) << ' ' << std::stoll(id) << '\n' << std::flush;
            ++answered;
        }
        return true;
    });
    std::cout << answered << " posts answered with success\n";
    return 0;
}

// What verifying costs, on one thread: the whole step, for games of two lengths.
void verifyCost(std::uint32_t firstSeed) {
    for (const int days : {30, 300}) {
        const auto files = games(200, days, firstSeed);
        const auto start = Clock::now();
        for (const auto& file : files) {
            if (!std::holds_alternative<fizz::board::VerifiedGame>(fizz::board::verifyGame(file))) std::abort();
        }
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 200;
        std::printf("verifying a %d-day game: %.0f us, %.1f us a day\n", days, micros, micros / days);
    }
}

int bench(int port, int clients, const std::vector<std::string>& files, int days, std::uint32_t firstSeed) {
    verifyCost(firstSeed + 10'000'000);
    // How fast the same server answers a request that does nothing: the ceiling of its HTTP.
    constexpr int healthRequests = 20000;
    auto start = Clock::now();
    onClients(port, clients, healthRequests, [](httplib::Client& client, int) { return static_cast<bool>(client.Get("/health")); });
    const double healthRate = healthRequests / std::chrono::duration<double>(Clock::now() - start).count();

    std::atomic<int> failures{0};
    // Posts the files [first, last) on so many clients; the seconds they took.
    const auto postFiles = [&](int postClients, std::size_t first, std::size_t last) {
        const auto began = Clock::now();
        onClients(port, postClients, static_cast<int>(last - first), [&](httplib::Client& client, int i) {
            const auto answer = client.Post("/games?name=bench", files[first + static_cast<std::size_t>(i)], "text/plain");
            if (!answer || answer->status != 201) ++failures;
            return true;
        });
        return std::chrono::duration<double>(Clock::now() - began).count();
    };

    // Half the games posted by every client, nothing else asked of the server meanwhile.
    const std::size_t half = files.size() / 2;
    const double aloneSeconds = postFiles(clients, 0, half);

    // The other half posted by most clients while a few read boards as fast as they are
    // answered; the reads' latencies are kept.
    std::atomic<bool> posting{true};
    std::vector<double> readMillis;
    std::mutex readMutex;
    const int readers = std::max(1, clients / 4);
    std::vector<std::thread> readerThreads;
    for (int r = 0; r < readers; ++r) {
        readerThreads.emplace_back([&, r] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            httplib::Headers json{{"Accept", "application/json"}};
            for (int i = 0; posting && i < 100000; ++i) {
                const auto began = Clock::now();
                const auto answer = client.Get(("/board?seed=" + std::to_string(firstSeed + static_cast<std::uint32_t>((i * 7 + r) % half))).c_str(), json);
                const double took = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
                if (!answer || answer->status != 200) ++failures;
                const std::lock_guard lock(readMutex);
                readMillis.push_back(took);
            }
        });
    }
    const double mixedSeconds = postFiles(clients - readers, half, files.size());
    posting = false;
    for (auto& thread : readerThreads) thread.join();

    const double aloneRate = static_cast<double>(half) / aloneSeconds;
    std::printf("verified posts of new %d-day games: %.0f a second (%zu in %.2f s, %d clients)\n", days, aloneRate, half,
                aloneSeconds, clients);
    std::printf("/health alone: %.0f a second (%d clients); posts are %.2f of that\n", healthRate, clients,
                aloneRate / healthRate);
    std::printf("posts while boards are read: %.0f a second (%zu in %.2f s, %d clients)\n",
                static_cast<double>(files.size() - half) / mixedSeconds, files.size() - half, mixedSeconds, clients - readers);
    std::printf("board reads while posts run (%d clients): %zu reads, p50 %.2f ms, p99 %.2f ms\n", readers, readMillis.size(),
                percentile(readMillis, 0.50), percentile(readMillis, 0.99));
    std::printf("failed requests: %d\n", failures.load());
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "file") {
        std::cout << playedGame(static_cast<std::uint32_t>(std::stoul(args[1])), wholeGame(std::stoi(args[2]), 0)).file;
        return 0;
    }
    if (args.size() < 6 || (args[0] == "post" && args.size() < 7)) {
        std::cerr << "usage: board_load post PORT CLIENTS GAMES DAYS FIRST_SEED ACKED_FILE\n"
                     "       board_load bench PORT CLIENTS GAMES DAYS FIRST_SEED\n"
                     "       board_load file SEED DAYS\n";
        return 2;
    }
    const int port = std::stoi(args[1]), clients = std::stoi(args[2]), count = std::stoi(args[3]), days = std::stoi(args[4]);
    const auto firstSeed = static_cast<std::uint32_t>(std::stoul(args[5]));
    const auto files = games(count, days, firstSeed);
    if (args[0] == "post") return post(port, clients, files, firstSeed, args[6]);
    return bench(port, clients, files, days, firstSeed);
}
