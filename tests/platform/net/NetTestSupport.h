#pragma once
// Shared pieces of the network tests: a test CA with a server certificate for localhost and
// 127.0.0.1, made once per test run with the openssl tool, and child processes (the python3
// WebSocket peers) with bounded waits.
#include <sys/types.h>

#include <cstdint>
#include <string_view>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FreePort.h"

namespace virel::testing {

struct TestCertificates {
    std::string dir;
    std::string caFile;      // the CA certificate, PEM
    std::string certFile;    // server certificate signed by the CA
    std::string keyFile;     // its private key
};

// Generated on first use into a fresh temporary folder; fails the calling test when openssl fails.
const TestCertificates& TestCa();

// Writes text into a new file of the temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& text);

// A child process whose standard output is read line by line and whose standard input is a pipe
// from the test. Killed when destroyed.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Writes a line to the child's standard input.
    bool WriteLine(const std::string& line);
    // The next line of output, or nothing when none came within the time-out or the output ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Every line until the process closes its output, waiting at most timeout in all.
    std::vector<std::string> ReadAll(std::chrono::milliseconds timeout);
    // Whether the process has exited; stores its exit code.
    bool Exited();
    std::optional<int> ExitCode() const { return exitCode_; }
    // Sends the process a signal (SIGTERM asks the app to quit as Ctrl-C does).
    void Signal(int signal);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> exitCode_;
};

// A plain TCP client on loopback, for handshakes and frames a client library will not send.
class RawSocket {
public:
    // Connects at once; Connected tells whether that worked.
    explicit RawSocket(uint16_t port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Send(std::string_view bytes);
    // Reads until what came holds `until`, the peer closes or the time-out passes; returns all of it.
    std::string ReadUntil(std::string_view until, std::chrono::milliseconds timeout);
    // Reads until the peer closes; false when the time-out passed first.
    bool ReadToEnd(std::string& out, std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};

// An opening handshake for 127.0.0.1:port with these header lines ("Name: value") added.
std::string UpgradeRequest(uint16_t port, const std::vector<std::string>& extraHeaders = {});
// Sends that handshake; returns the response's status line unless it is 101, else what followed
// the response.
std::string Upgrade(RawSocket& socket, uint16_t port, const std::vector<std::string>& extraHeaders = {});
// A masked frame as a client sends it (FIN set).
std::string ClientFrame(uint8_t opcode, std::string_view payload);
// A close frame with this code and no reason.
std::string ClientCloseFrame(uint16_t code);
// The close codes of the unmasked server frames in bytes, in order; nothing for other frames.
std::vector<uint16_t> ServerCloseCodes(std::string_view bytes);

// Runs a python3 script (Debian's interpreter) with arguments.
std::vector<std::string> PythonCommand(const std::string& script, const std::vector<std::string>& args);
// Runs one of the python3 WebSocket peers beside these tests (ws_server_peer.py, ws_client_peer.py).
std::vector<std::string> WebSocketPeerCommand(const std::string& peer, const std::vector<std::string>& args);
// How long the WebSocket tests wait for a peer's line or an awaited event.
inline constexpr std::chrono::seconds kPeerWait{10};

// Calls step until done returns true or the time-out passes, pausing briefly between rounds
// where a socket event is awaited. Returns whether done held.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               const std::function<void()>& step = {});

}  // namespace virel::testing
