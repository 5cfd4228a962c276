// The client's socket sends small messages at once. With Nagle's algorithm on, a message written
// while the one before it is unacknowledged waits for the peer's delayed ACK: on loopback that held
// back a game's scent message until the server next wrote a reply, a whole frame later.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/net/WebSocketClient.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::net {
namespace {

uint16_t PortOf(const sockaddr_in& address) { return ntohs(address.sin_port); }

// The TCP_NODELAY setting of this process's socket from localPort to remotePort, if there is one.
std::optional<bool> NoDelayOfSocket(uint16_t localPort, uint16_t remotePort) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return std::nullopt;
    std::optional<bool> found;
    while (dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in local{}, remote{};
        socklen_t localSize = sizeof local, remoteSize = sizeof remote;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0)
            continue;
        if (PortOf(local) != localPort || PortOf(remote) != remotePort) continue;
        int value = 0;
        socklen_t size = sizeof value;
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size) == 0) found = value != 0;
    }
    closedir(fds);
    return found;
}

TEST(WebSocketClientNoDelayTest, ConnectedSocketSendsWithoutWaitingForAcks) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);

    WebSocketClient client;
    ASSERT_TRUE(client.Connect("ws://127.0.0.1:" + std::to_string(PortOf(address)) + "/"));
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    const int accepted = accept(listener, reinterpret_cast<sockaddr*>(&peer), &peerSize);
    ASSERT_GE(accepted, 0);

    // The client sets the option on its own thread once the connect completes.
    EXPECT_TRUE(testing::PollUntil(
        [&] { return NoDelayOfSocket(PortOf(peer), PortOf(address)).value_or(false); }, testing::kPeerWait))
        << "the client's socket still delays small writes";
    client.Abort();
    close(accepted);
    close(listener);
}

}  // namespace
}  // namespace virel::net
