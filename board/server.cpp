// The board over HTTP: requests in, the verify step and the store in the middle, JSON
// and HTML out. Nothing here decides what a game is worth.

#include "board/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

#include "board/names.h"
#include "board/page_files.h"
#include "board/pages.h"
#include "board/post_limit.h"
#include "board/verify.h"
#include "game/daily.h"

namespace fizz::board {
namespace {

using Json = nlohmann::json;

// Each table of the board shows at most this many names.
constexpr std::size_t rowsPerTable = 100;
// Sent as Retry-After whenever the database does not answer.
constexpr const char* retryAfterSeconds = "5";

// The board's own pages run no script and load nothing from elsewhere; the game's page
// runs its own scripts and WebAssembly (its terminal styles itself), and talks only to
// this server.
constexpr const char* boardPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
constexpr const char* pagePolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

constexpr const char* stylesheet = R"(body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; }
table { border-collapse: collapse; }
th, td { padding: 0.2em 0.8em; text-align: left; }
td:nth-child(1), td:nth-child(3), td:nth-child(5) { text-align: right; }
tbody tr:nth-child(odd) { background: #f0f0f0; }
tr:target { outline: 2px solid #c80; }
)";

// Bytes that are not valid UTF-8 are replaced instead of making dump throw.
std::string jsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

void answerJson(httplib::Response& res, int status, const Json& json) {
    res.status = status;
    res.set_content(jsonText(json), "application/json");
}

void answerError(httplib::Response& res, int status, const std::string& line) { answerJson(res, status, {{"error", line}}); }

void tryAgainLater(httplib::Response& res, int status, const std::string& line, const std::string& seconds) {
    res.set_header("Retry-After", seconds);
    answerError(res, status, line);
}

// The query of the request's own address, decoded: never anything from its body, which
// a form-encoded post would have mixed in.
std::optional<std::string> queryValue(const std::string& target, std::string_view key) {
    // Only what follows the first '?' in the target is read; a target without one has no query.
    const auto question = target.find('?');
    if (question == std::string::npos) return std::nullopt;
    std::string_view query(target);
    query.remove_prefix(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Each pair runs to the next '&', and the last pair runs to the end.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const auto equals = pair.find('=');
        // A key without '=' matches too and gives an empty value; the first pair with the key
        // wins.
        if (pair.substr(0, equals) != key) continue;
        const std::string_view raw = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        std::string value;
        for (std::size_t at = 0; at < raw.size(); ++at) {
            const char c = raw[at];
            auto hex = [](char h) { return h >= '0' && h <= '9' ? h - '0' : (h | 0x20) >= 'a' && (h | 0x20) <= 'f' ? (h | 0x20) - 'a' + 10 : -1; };
            // A '%' with two hex digits after it is one byte; '%2' at the end or '%zz' is kept as
            // typed. So 'a%20b+c' gives 'a b c'.
            if (c == '%' && at + 2 < raw.size() && hex(raw[at + 1]) >= 0 && hex(raw[at + 2]) >= 0) {
                value += static_cast<char>(hex(raw[at + 1]) * 16 + hex(raw[at + 2]));
                at += 2;
            } else {
                value += c == '+' ? ' ' : c;
            }
        }
        return value;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> number(const std::string& text, std::size_t digits) {
    // Accepts 1 to digits decimal digits, with no sign or spaces, fitting in 32 bits: with 10
    // digits, 4294967295 passes and 4294967296 does not.
    if (text.empty() || text.size() > digits) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// 20261216 is a day of the calendar; 20261332 is not.
bool calendarDate(std::uint32_t date) {
    // 20260229 splits into year 2026, month 2, day 29; the table allows 29 for February, and the
    // leap test then refuses it, since 2026 is not a leap year.
    const std::uint32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    static constexpr std::uint32_t longest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > longest[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

// Which board the address asks for: ?daily=YYYYMMDD, ?seed=N, or today's daily market.
std::variant<BoardKey, std::string> boardAsked(const std::string& target) {
    if (const auto daily = queryValue(target, "daily")) {
        // Exactly eight characters are required: number alone would also take a seven-digit
        // '2026121'.
        const auto date = daily->size() == 8 ? number(*daily, 8) : std::nullopt;
        if (!date || !calendarDate(*date)) return "daily=YYYYMMDD: a date of eight digits";
        // A daily board is keyed by its date in both places.
        return BoardKey{*date, *date};
    }
    if (const auto seed = queryValue(target, "seed")) {
        const auto value = number(*seed, 10);
        if (!value) return "seed=N: a number from 0 to 4294967295";
        return BoardKey{*value, std::nullopt};
    }
    // With neither key in the query, the board is the daily one for the server's current time.
    const auto today = dailySeed(std::time(nullptr));
    return BoardKey{today, today};
}

// The same length or not, each byte looked at: how long the check takes tells nothing of the key.
bool sameKey(std::string_view given, std::string_view key) {
    // A length mismatch is recorded up front, and the loop still runs over every byte given,
    // comparing against the key repeated, so the time depends only on the given key's length.
    unsigned char differ = given.size() == key.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ key[i % (key.empty() ? 1 : key.size())]);
    return differ == 0 && !key.empty();
}

// Set by the pre-routing handler and read by the logger; both run on the thread that serves the
// request, so each request sees its own start.
thread_local std::chrono::steady_clock::time_point requestStart;

}  // namespace

// Everything the server shares among its worker threads: the store, the options, the HTTP server
// and its handlers, the post limit and the log's lock.
struct Server::State {
    Store& store;
    ServerOptions options;
    httplib::Server http;
    PostLimit postLimit;
    std::mutex logMutex;
    std::mutex runningMutex;
    std::condition_variable runningChanged;
    // Set by run and waited on by waitUntilRunning, under runningMutex.
    bool running = false;

    // Set by the socket-options callback when the library creates its socket; bind calls listen on
    // it again.
    int listening = -1;  // the socket bound, for its backlog

    // postLimit is built from options, which is declared before it and so is already set;
    // reordering the members would read options before it holds a value.
    State(Store& s, ServerOptions o) : store(s), options(std::move(o)), postLimit(options.postsPerMinute) {}

    // What a post's answer says, the error or the game as the board has it.
    struct Outcome {
        int status;
        Json body;
        std::optional<std::string> retryAfter;
        std::optional<Posted> posted;
    };

    Outcome post(const httplib::Request& req, const std::string& name, const std::string& key, const std::string& file) {
        // Checks run cheapest first: key, name, the per-address limit, then verification and the
        // store. A post refused for its key or name does not count against the address's minute,
        // and a post over the limit is never verified.
        if (options.key && !sameKey(key, *options.key)) return {401, {{"error", "this board takes games only with its key"}}, {}, {}};
        if (const auto problem = nameProblem(name)) return {400, {{"error", *problem}}, {}, {}};
        if (const auto wait = postLimit.take(req.remote_addr)) {
            return {429, {{"error", "too many posts from this address: try again in a minute"}}, std::to_string(*wait), {}};
        }
        auto verified = verifyGame(file);
        // A file that fails verification answers 422 with verifyGame's reason.
        if (const auto* reason = std::get_if<std::string>(&verified)) return {422, {{"error", *reason}}, {}, {}};
        const auto& game = std::get<VerifiedGame>(verified);
        try {
            Posted posted = store.post(name, game, file);
            Json body{{"id", posted.id}, {"seed", game.seed}, {"daily", nullptr}, {"days", game.days}, {"goal", game.goal},
                      {"final", game.finalCash}, {"won", game.won}, {"rank", posted.rank}};
            // daily stays null for a seed board and is otherwise sent as its date in a string.
            if (game.daily) body["daily"] = std::to_string(*game.daily);
            // 201 for a game new to the board, 200 for a file already posted, which carries the
            // earlier post's id and rank.
            return {posted.created ? 201 : 200, std::move(body), {}, posted};
        } catch (const Unavailable& failure) {
            logLine(std::string("store: ") + failure.what());
            return {503, {{"error", "the board's database is not answering: try again shortly"}}, retryAfterSeconds, {}};
        }
    }

    void postGame(const httplib::Request& req, httplib::Response& res) {
        // JSON posts carry the file as the whole body, the name in the query and the key as a
        // Bearer token; a multipart body goes to the form instead.
        if (req.is_multipart_form_data()) return postForm(req, res);
        std::string key;
        const std::string authorization = req.get_header_value("Authorization");
        // Seven characters, the length of 'Bearer '; any other scheme leaves the key empty, which
        // post refuses when the board has a key.
        if (authorization.starts_with("Bearer ")) key = authorization.substr(7);
        const auto outcome = post(req, queryValue(req.target, "name").value_or(""), key, req.body);
        if (outcome.retryAfter) res.set_header("Retry-After", *outcome.retryAfter);
        if (outcome.status == 401) res.set_header("WWW-Authenticate", "Bearer");
        answerJson(res, outcome.status, outcome.body);
    }

    // The board page's form, for a file from the terminal or Windows game: the answer is
    // the board at the game's row, or a page that says why not.
    void postForm(const httplib::Request& req, httplib::Response& res) {
        // A missing part reads as an empty string.
        const auto field = [&](const char* key) { return req.has_file(key) ? req.get_file_value(key).content : std::string(); };
        const auto outcome = post(req, field("name"), field("key"), field("file"));
        if (outcome.retryAfter) res.set_header("Retry-After", *outcome.retryAfter);
        // Only a stored game carries posted; every refusal falls through to the message page.
        if (outcome.posted) {
            const VerifiedGame& game = outcome.posted->game;
            const std::string board = game.daily ? "daily=" + std::to_string(*game.daily) : "seed=" + std::to_string(game.seed);
            // A 303 makes the browser fetch the board with GET, so reloading it does not post the
            // file again.
            res.set_redirect("/board?" + board + "#game-" + std::to_string(outcome.posted->id), 303);
            return;
        }
        res.status = outcome.status;
        // The page shows the text of the JSON error and links back to /board.
        res.set_content(messageHtml("Not put on the board", outcome.body.value("error", ""), "/board"), "text/html; charset=utf-8");
    }

    void getGame(const httplib::Request& req, httplib::Response& res) {
        // The route takes 1 to 18 digits: always a number a game's id can be.
        const std::int64_t id = std::stoll(req.matches[1]);
        try {
            const auto file = store.file(id);
            // A missing id is a JSON 404, the same shape as the other errors.
            if (!file) return answerError(res, 404, "no such game on this board");
            res.set_content(*file, "text/plain; charset=utf-8");
        } catch (const Unavailable& failure) {
            logLine(std::string("store: ") + failure.what());
            tryAgainLater(res, 503, "the board's database is not answering: try again shortly", retryAfterSeconds);
        }
    }

    void getBoard(const httplib::Request& req, httplib::Response& res) {
        auto asked = boardAsked(req.target);
        // A malformed daily or seed is a 400 whose text gives the expected form.
        if (const auto* problem = std::get_if<std::string>(&asked)) return answerError(res, 400, *problem);
        BoardView view;
        view.key = std::get<BoardKey>(asked);
        view.pageServed = options.pageFolder.has_value();
        view.keyNeeded = options.key.has_value();
        try {
            view.tables = store.board(view.key, rowsPerTable);
        } catch (const Unavailable& failure) {
            logLine(std::string("store: ") + failure.what());
            return tryAgainLater(res, 503, "the board's database is not answering: try again shortly", retryAfterSeconds);
        }
        // A client naming application/json anywhere in Accept gets JSON; a browser's usual Accept
        // gets the HTML page.
        if (req.get_header_value("Accept").find("application/json") != std::string::npos) {
            res.set_content(boardJson(view), "application/json");
        } else {
            res.set_content(boardHtml(view), "text/html; charset=utf-8");
        }
    }

    void getPageFile(const httplib::Request& req, httplib::Response& res) {
        // Text is compressed as it is sent, for whatever the browser takes; the .gz copy
        // is sent for the rest (the WebAssembly), where gzip is taken.
        const std::string type = pageFileType(req.path);
        // These types are left to be compressed as sent; only other types ask pageFile for a
        // stored gzip copy, and only when the client accepts gzip.
        const bool compressedAsSent = type.starts_with("text/") || type == "application/json" || type == "image/svg+xml";
        const bool gzipTaken = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
        // options.pageFolder is always set here, since setUp registers this route only when it is.
        auto file = pageFile(*options.pageFolder, req.path, gzipTaken && !compressedAsSent);
        if (!file) return answerError(res, 404, "nothing here");
        if (file->gzipped) res.set_header("Content-Encoding", "gzip");
        // The answer differs by Accept-Encoding, so caches must keep the two apart.
        res.set_header("Vary", "Accept-Encoding");
        res.set_content(file->bytes, file->type);
    }

    void getHealth(httplib::Response& res) {
        // healthy itself turns a database failure into false, so this path does not throw for it.
        if (store.healthy()) return answerJson(res, 200, {{"status", "ok"}});
        tryAgainLater(res, 503, "the board's database is not answering", retryAfterSeconds);
    }

    void logLine(const std::string& line) {
        if (!options.log) return;
        const std::lock_guard lock(logMutex);
        *options.log << line << '\n' << std::flush;
    }

    void setUp() {
        // One pool of options.workers threads serves every connection.
        http.new_task_queue = [workers = options.workers] { return new httplib::ThreadPool(workers); };
        http.set_payload_max_length(options.bodyLimit);
        // Runs on each socket the library creates; SO_REUSEADDR lets a restarted board bind its
        // port again while old connections linger.
        http.set_socket_options([this](socket_t socket) {
            const int on = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            listening = socket;
        });
        // An answer goes out in more than one write: with Nagle's wait, the last of them
        // would wait for the client's delayed acknowledgement.
        http.set_tcp_nodelay(true);
        // One timeout bounds reads, writes and how long an idle kept-alive connection stays open.
        http.set_read_timeout(options.timeoutSeconds, 0);
        http.set_write_timeout(options.timeoutSeconds, 0);
        http.set_keep_alive_timeout(options.timeoutSeconds);
        http.set_keep_alive_max_count(1000);
        http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});
        // Returns Unhandled so that routing goes on after the time is taken.
        http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            requestStart = std::chrono::steady_clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // The board's own paths always get the strict policy; every other path does too unless
            // the game's page is served.
            const bool boardOwn = req.path.starts_with("/board") || req.path.starts_with("/games") || req.path == "/health" ||
                                  !options.pageFolder;
            res.set_header("Content-Security-Policy", boardOwn ? boardPolicy : pagePolicy);
        });
        http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // An answer whose handler already wrote a body, such as the JSON 404 for an unknown
            // game, is sent as written.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Handled;
            switch (res.status) {
                case 404: answerError(res, 404, "nothing here"); break;
                case 413: answerError(res, 413, "the body is larger than this board takes"); break;
                case 400: answerError(res, 400, "a request this board cannot read"); break;
                default: answerError(res, res.status, "the request was not answered: status " + std::to_string(res.status)); break;
            }
            // Error answers with no policy yet get the board's strict one.
            if (!res.has_header("Content-Security-Policy")) res.set_header("Content-Security-Policy", boardPolicy);
            return httplib::Server::HandlerResponse::Handled;
        }));
        http.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
            try {
                // The exception is rethrown only to read its message for the log; the client gets
                // a fixed 500 without it.
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                logLine(std::string("error: ") + e.what());
            } catch (...) {
                logLine("error: unknown");
            }
            answerError(res, 500, "the board failed on this request");
        });
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // Measured from the time the pre-routing handler took on this thread.
            const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
            char milliseconds[32];
            std::snprintf(milliseconds, sizeof milliseconds, "%.1f", took);
            logLine(req.method + " " + req.path + " " + std::to_string(res.status) + " " + milliseconds + "ms");
        });

        http.Post("/games", [this](const httplib::Request& req, httplib::Response& res) { postGame(req, res); });
        http.Get(R"(/games/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) { getGame(req, res); });
        http.Get("/board", [this](const httplib::Request& req, httplib::Response& res) { getBoard(req, res); });
        http.Get("/board.css", [](const httplib::Request&, httplib::Response& res) { res.set_content(stylesheet, "text/css"); });
        http.Get("/health", [this](const httplib::Request&, httplib::Response& res) { getHealth(res); });
        if (options.pageFolder) {
            // A catch-all for the game's page files, registered only with a page folder and after
            // every route of the board.
            http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { getPageFile(req, res); });
        }
    }
};

Server::Server(Store& store, ServerOptions options) : state_(std::make_unique<State>(store, std::move(options))) { state_->setUp(); }

Server::~Server() { stop(); }

std::optional<int> Server::bind(const std::string& host, int port) {
    std::optional<int> bound;
    // Port 0 asks the system for a free port and returns the one chosen; otherwise the port is
    // returned only if binding it succeeded.
    if (port == 0) {
        const int chosen = state_->http.bind_to_any_port(host);
        if (chosen > 0) bound = chosen;
    } else if (state_->http.bind_to_port(host, port)) {
        bound = port;
    }
    // The library listens with a backlog of five: a burst of clients connecting at once
    // would wait seconds for the system to try their connections again.
    if (bound) ::listen(state_->listening, SOMAXCONN);
    return bound;
}

// Blocks in listen_after_bind until stop; bind must have succeeded first.
void Server::run() {
    {
        const std::lock_guard lock(state_->runningMutex);
        state_->running = true;
    }
    // Notified before the library starts accepting, which is why waitUntilRunning also polls
    // is_running.
    state_->runningChanged.notify_all();
    state_->http.listen_after_bind();
}

void Server::stop() { state_->http.stop(); }

void Server::waitUntilRunning() {
    std::unique_lock lock(state_->runningMutex);
    // Waits first for run to start, then yields until the library reports that it is listening,
    // since running is set before listen_after_bind begins.
    state_->runningChanged.wait(lock, [&] { return state_->running; });
    while (!state_->http.is_running()) std::this_thread::yield();
}

}  // namespace fizz::board
