#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "board/server.h"
#include "board/store.h"

namespace fizz::board::testing {

// A board on a loopback port of the system's choice, on a fresh database of the engine
// the test is given: SQLite in a folder of its own, or the PostgreSQL at the address in
// FIZZ_BOARD_TEST_POSTGRES (the test is skipped without one), emptied first.
class BoardTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The server, started with these options (its log kept in `log`).
    void start(ServerOptions options = {});
    void stopServer();

    httplib::Result post(const std::string& file, const std::string& name, const std::string& key = "");
    httplib::Result get(const std::string& path, const std::string& accept = "");
    nlohmann::json boardJson(const std::string& query);

    bool postgres() const { return GetParam() == "postgres"; }

    std::filesystem::path folder;
    std::string database;
    std::unique_ptr<Store> store;
    std::unique_ptr<Server> server;
    std::thread serving;
    std::unique_ptr<httplib::Client> client;
    std::ostringstream log;
    int port = 0;
};

std::string engineName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace fizz::board::testing
