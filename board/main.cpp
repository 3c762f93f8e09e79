// fizzwhistleton-board: the board server, and the one command that takes a game off it.

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "board/server.h"
#include "board/store.h"

namespace {

// Printed whole for -h or --help with status 0; a wrong command line only points at it through
// wrong(), with status 2.
constexpr const char* usage = R"(Usage: fizzwhistleton-board [OPTION]...
       fizzwhistleton-board remove ID [--db FILE|ADDRESS]
A board for games of Fizzwhistleton: it takes a game file, plays it again itself,
and ranks only what it computed.

  --db FILE|ADDRESS   the SQLite database (made if missing; by default board.db in
                      $STATE_DIRECTORY, or $XDG_STATE_HOME/fizzwhistleton-board), or a
                      postgresql:// address, for boards that share one database
  --listen ADDR:PORT  where to answer (127.0.0.1:8080; [::1]:8080 for IPv6)
  --key-file FILE     posting needs the key in FILE (Authorization: Bearer KEY)
  --post-limit N      posts a minute from each address (30; 0 for no limit)
  --page DIR          serve the game's web page from DIR at /
  --workers N         connections served at once (128)
  -h, --help          this help
  --version           the version

  remove ID           take the game ID off the board

Exit status: 0 when stopped by SIGTERM or SIGINT, 1 when it cannot start, 2 for a
wrong command line.
)";

// Returns 2 so that main can return it straight away, matching the exit status the usage gives for
// a wrong command line.
int wrong(const std::string& problem) {
    std::cerr << "fizzwhistleton-board: " << problem << "\nTry 'fizzwhistleton-board --help'.\n";
    return 2;
}

// Returns 1, the status for a board that cannot start, so that main can return it straight away.
int failed(const std::string& problem) {
    std::cerr << "fizzwhistleton-board: " << problem << "\n";
    return 1;
}

// Takes plain decimal digits only, with no sign, space or plus. At most 18 digits keeps the
// running value below 10^18, well inside long long, so the loop cannot overflow before `most` is
// checked. For example, "65536" with most 65535 gives nothing, "007" gives 7 and "" gives nothing.
std::optional<long long> wholeNumber(const std::string& text, long long most) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

// The database by default: one file in the board's state folder.
std::optional<std::string> defaultDatabase(std::string& problem) {
    // Tries STATE_DIRECTORY, then XDG_STATE_HOME, then HOME in that order, and treats a variable
    // that is set but empty as unset.
    std::filesystem::path folder;
    if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state) {
        folder = state;
    } else if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        folder = std::filesystem::path(xdg) / "fizzwhistleton-board";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local/state/fizzwhistleton-board";
    } else {
        problem = "no folder for the database: give --db FILE";
        return std::nullopt;
    }
    std::error_code error;
    // This form reports failure through `error` instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        problem = folder.string() + ": " + error.message();
        return std::nullopt;
    }
    return (folder / "board.db").string();
}

struct Listen {
    std::string host;
    int port;
};

// Splits at the last colon so an IPv6 host keeps its own colons: "[::1]:8080" gives host "::1" and
// port 8080. The brackets are dropped only when both are there. Port 0 passes, and the port that
// bind reports is the one printed.
std::optional<Listen> listenAddress(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto port = wholeNumber(text.substr(colon + 1), 65535);
    if (host.empty() || !port) return std::nullopt;
    return Listen{host, static_cast<int>(*port)};
}

// Only the first line counts. Trailing carriage returns, spaces and tabs are cut so a key saved
// with a Windows line end still compares equal, but leading blanks stay part of the key.
std::optional<std::string> readKey(const std::string& path, std::string& problem) {
    std::ifstream file(path);
    std::string key;
    if (!file || !std::getline(file, key)) {
        problem = path + ": cannot read the key";
        return std::nullopt;
    }
    while (!key.empty() && (key.back() == '\r' || key.back() == ' ' || key.back() == '\t')) key.pop_back();
    if (key.empty()) {
        problem = path + ": the key is empty";
        return std::nullopt;
    }
    return key;
}

}  // namespace

int main(int argc, char** argv) {
    fizz::board::ServerOptions options;
    options.log = &std::cerr;
    std::optional<std::string> database;
    Listen listen{"127.0.0.1", 8080};
    std::optional<long long> toRemove;
    bool removing = false;

    // Arguments are read left to right, and value() consumes the next one by moving `at` past it.
    for (int at = 1; at < argc; ++at) {
        const std::string option = argv[at];
        auto value = [&]() -> std::optional<std::string> {
            if (at + 1 >= argc) return std::nullopt;
            return std::string(argv[++at]);
        };
        if (option == "-h" || option == "--help") {
            std::cout << usage;
            return 0;
        }
        if (option == "--version") {
            std::cout << "fizzwhistleton-board " << FIZZ_VERSION << "\n";
            return 0;
        }
        // "remove" is a command only as the first argument. Anywhere else it falls through, takes
        // the next argument as its value and is then rejected as an unknown option. Options after
        // the ID, such as --db, are still read.
        if (option == "remove" && at == 1) {
            removing = true;
            const auto id = value();
            // The bound of eighteen nines is the largest number wholeNumber's length check lets
            // through.
            if (!id || !(toRemove = wholeNumber(*id, 999'999'999'999'999'999))) return wrong("remove ID: the number of a game");
            continue;
        }
        // Every remaining option takes exactly one value. A last argument with nothing after it is
        // reported as needing a value when it starts with a dash, and as unknown otherwise.
        const auto given = value();
        if (!given) return wrong(option.starts_with("-") ? "'" + option + "' needs a value" : "unknown argument '" + option + "'");
        if (option == "--db") {
            database = *given;
        } else if (option == "--listen") {
            const auto address = listenAddress(*given);
            if (!address) return wrong("--listen ADDR:PORT, such as 127.0.0.1:8080");
            listen = *address;
        } else if (option == "--key-file") {
            std::string problem;
            options.key = readKey(*given, problem);
            if (!options.key) return wrong(problem);
        } else if (option == "--post-limit") {
            const auto limit = wholeNumber(*given, 1'000'000);
            if (!limit) return wrong("--post-limit N: a whole number, 0 for no limit");
            options.postsPerMinute = static_cast<int>(*limit);
        } else if (option == "--page") {
            if (!std::filesystem::is_directory(*given)) return wrong(*given + ": not a folder");
            options.pageFolder = *given;
        } else if (option == "--workers") {
            const auto workers = wholeNumber(*given, 4096);
            // wholeNumber accepts 0, so zero workers is refused here.
            if (!workers || *workers == 0) return wrong("--workers N: from 1 to 4096");
            options.workers = static_cast<std::size_t>(*workers);
        } else {
            return wrong("unknown option '" + option + "'");
        }
    }

    std::string problem;
    // The default folder is looked up and created only when --db was not given. Any failure there
    // is a start failure, not a command-line mistake.
    if (!database && !(database = defaultDatabase(problem))) return failed(problem);
    std::unique_ptr<fizz::board::Store> store;
    try {
        store = fizz::board::openStore(*database);
    } catch (const fizz::board::Unavailable& failure) {
        return failed(failure.what());
    }

    // Removing uses the same store and returns before any signal handling or server is set up.
    if (removing) {
        try {
            if (!store->remove(*toRemove)) return failed("no game " + std::to_string(*toRemove) + " on the board");
        } catch (const fizz::board::Unavailable& failure) {
            return failed(failure.what());
        }
        std::cout << "game " << *toRemove << " is off the board\n";
        return 0;
    }

    // SIGTERM and SIGINT are taken by one thread of their own, which stops the server; the
    // other threads never see them.
    sigset_t stopping;
    // The signals are blocked before any other thread is made, since new threads inherit this
    // mask. Only sigwait in the signal thread then receives them. SIGPIPE is ignored so that
    // writing to a closed connection fails as a call instead of ending the process.
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);

    fizz::board::Server server(*store, options);
    const auto port = server.bind(listen.host, listen.port);
    if (!port) return failed("cannot listen on " + listen.host + ":" + std::to_string(listen.port));
    std::cerr << "fizzwhistleton-board: answering on " << listen.host << ":" << *port << "\n" << std::flush;

    // Waits for the server to be running first, so that stop() comes only after run() has begun.
    std::thread signals([&] {
        server.waitUntilRunning();
        int signal = 0;
        sigwait(&stopping, &signal);
        server.stop();
    });
    server.run();
    // Stopped some other way than by a signal: the waiting thread is given one.
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    std::cerr << "fizzwhistleton-board: stopped\n";
    return 0;
}
