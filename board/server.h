#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "board/store.h"

namespace fizz::board {

struct ServerOptions {
    // Posting needs this key, as "Authorization: Bearer KEY"; reading is open.
    std::optional<std::string> key;
    int postsPerMinute = 30;  // from each address; 0: no limit
    // The web build's folder, served at /.
    std::optional<std::string> pageFolder;
    // Each connection holds a worker while it is open: enough that a hundred slow ones
    // leave room for the rest.
    std::size_t workers = 128;
    std::size_t bodyLimit = 1024 * 1024;
    int timeoutSeconds = 5;  // for each read and write on a connection
    std::ostream* log = nullptr;  // a line per request
};

// The board over HTTP, around one store.
class Server {
public:
    Server(Store& store, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port bound (the one asked for, or the system's choice for 0); nothing when the
    // address cannot be bound.
    std::optional<int> bind(const std::string& host, int port);
    // Answers until stopped; the requests in flight are finished first.
    void run();
    // Stops taking connections; safe from any thread.
    void stop();
    // run() has begun answering.
    void waitUntilRunning();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fizz::board
