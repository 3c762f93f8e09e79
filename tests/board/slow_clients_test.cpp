// A hundred connections that send a request's first bytes and then nothing hold the
// board up for nobody: others are answered while those are still open.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "board_fixture.h"

namespace fizz::board::testing {
namespace {

class SlowClientsTest : public BoardTest {};

TEST_P(SlowClientsTest, AHundredSlowConnectionsStopNobody) {
    ServerOptions options;
    // Long enough that none of them is cut off while the test looks.
    options.timeoutSeconds = 60;
    start(options);
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(socket, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const char partial[] = "POST /games?name=slow HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(send(socket, partial, sizeof partial - 1, 0), static_cast<ssize_t>(sizeof partial - 1));
        slow.push_back(socket);
    }
    const auto health = get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Every slow connection is still open and unanswered: the answer did not wait for them.
    for (const int socket : slow) {
        char byte;
        EXPECT_EQ(recv(socket, &byte, 1, MSG_DONTWAIT), -1);
        EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
        close(socket);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SlowClientsTest, ::testing::Values("sqlite"), engineName);

}  // namespace
}  // namespace fizz::board::testing
