/*
 * Gives the network tests certificates, child processes, raw sockets and WebSocket frames, with
 * time limits on the reads and polls. Certificates and written files share one temporary folder
 * that lives until the process exits. A child's output passes through a pipe into a buffer, from
 * which it is handed out line by line. Handshakes and frames are built and parsed by hand as byte
 * strings, so a test can send what it likes through a raw socket and look at the exact reply.
 * Reads turn their time-out into one fixed deadline, so repeated partial reads do not extend it.
 */
#include "tests/platform/net/NetTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TempFolder.h"

// POSIX leaves this declaration to the program. It is passed on so that children inherit the
// test's environment.
extern char** environ;

namespace virel::testing {
namespace {

// Made on first use, removed at exit.
const std::string& TempDir() {
    static const TempFolder folder("virel-net");
    static const std::string path = folder.path().string();
    return path;
}

// Goes through the shell, so arguments need shell quoting. Output is dropped and only exit status
// 0 counts as success.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// Using a name again replaces the earlier content.
std::string WriteTempFile(const std::string& name, const std::string& text) {
    const std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const TestCertificates& TestCa() {
    // The static initializer runs once per process, so later callers share the same files.
    static const TestCertificates certs = [] {
        TestCertificates c;
        c.dir = TempDir();
        c.caFile = c.dir + "/ca.pem";
        c.certFile = c.dir + "/server.pem";
        c.keyFile = c.dir + "/server.key";
        const std::string ext = WriteTempFile(
            "server.ext",
            "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"
            "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        const std::string d = c.dir;
        // With -nodes the keys are written without a passphrase, so nothing stops to ask for one.
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // The order matters: the CA comes first, then the server's key and signing request, then
        // the certificate signed with the CA's key. The first failure skips the rest.
        const bool ok =
            Run("openssl req -x509" + key + " -keyout " + d + "/ca.key -out " + c.caFile +
                " -days 2 -subj '/CN=Virel Test CA' -addext basicConstraints=critical,CA:TRUE"
                " -addext keyUsage=critical,keyCertSign,cRLSign") &&
            Run("openssl req" + key + " -keyout " + c.keyFile + " -out " + d + "/server.csr -subj /CN=localhost") &&
            Run("openssl x509 -req -in " + d + "/server.csr -CA " + c.caFile + " -CAkey " + d +
                "/ca.key -CAcreateserial -days 2 -out " + c.certFile + " -extfile " + ext);
        // Empty paths mark the failure. The check below runs on every call, so each test that
        // needs the certificates fails, not just the first.
        if (!ok) c = {};
        return c;
    }();
    EXPECT_FALSE(certs.caFile.empty()) << "openssl could not make the test certificates";
    return certs;
}

// Needs at least a program path in argv. When a pipe or the spawn fails, pid_ stays at -1 and
// Started returns false.
ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int fds[2], input[2];
    if (pipe(fds) != 0) return;
    if (pipe(input) != 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    // The child keeps only the duplicates on its standard streams. If it also held the write end
    // of its own input, it would never see that input end.
    for (const int fd : {fds[0], fds[1], input[0], input[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> args;
    // These pointers refer to the strings in argv, which outlive the spawn call. The list must end
    // with a null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so the first argument has to be a usable path.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. With its own copy of the output's write end open, reading
    // would never reach the end after the child exits.
    close(fds[1]);
    close(input[0]);
    out_ = fds[0];
    in_ = input[1];
}

bool ChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // A partial write counts as failure.
    return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

ChildProcess::~ChildProcess() {
    // Exited also collects a child that has already ended, whose pid must not be signalled any
    // more. After the kill, the blocking waitpid keeps a zombie from staying behind.
    if (pid_ > 0 && !Exited()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read can bring several lines, so the buffer is served first, even with a time-out of
        // zero. From "a\nb\nc" two calls return "a" and "b", and "c" stays for later.
        if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (eof_ || out_ < 0) {
            // Once the output has ended, an unfinished last line is returned as it is; the call
            // after that returns nothing.
            if (buffer_.empty()) return std::nullopt;
            return std::exchange(buffer_, {});
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A partial line stays in the buffer for the next call.
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            eof_ = true;
        } else {
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
}

std::vector<std::string> ChildProcess::ReadAll(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Each line gets only the time that is left: of 5 s in all, a line that took 2 s leaves 3
        // s for the next.
        auto line = ReadLine(left);
        if (!line) break;
        lines.push_back(*line);
    }
    return lines;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && !Exited()) kill(pid_, signal);
}

bool ChildProcess::Exited() {
    // A child can be waited for only once, so the stored code answers later calls.
    if (exitCode_) return true;
    // A process that never started counts as exited but has no exit code.
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // A child ended by a signal has no exit status of its own and is stored as -1.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

RawSocket::RawSocket(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    // Stored only after connecting, so a negative fd_ means not connected everywhere else.
    fd_ = fd;
}

RawSocket::~RawSocket() {
    if (fd_ >= 0) close(fd_);
}

bool RawSocket::Send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test run.
        const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd_ >= 0;
}

namespace {
// One read of what is there within the time-out: bytes appended, 0 at the peer's end, -1 on time-out.
int ReadSome(int fd, std::string& out, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return -1;
    char chunk[4096];
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    // A receive error, such as a reset connection, is treated like the peer's end.
    if (n <= 0) return 0;
    out.append(chunk, static_cast<size_t>(n));
    return 1;
}
}  // namespace

std::string RawSocket::ReadUntil(std::string_view until, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string out;
    // Searches everything received so far, because the marker can be split across two reads. The
    // result may run past the marker, and Upgrade relies on that.
    while (fd_ >= 0 && out.find(until) == std::string::npos) {
        if (ReadSome(fd_, out, deadline) <= 0) break;
    }
    return out;
}

bool RawSocket::ReadToEnd(std::string& out, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Without a connection there is nothing to wait for, so this counts as closed.
        if (fd_ < 0) return true;
        const int got = ReadSome(fd_, out, deadline);
        if (got == 0) return true;
        if (got < 0) return false;
    }
}

std::string UpgradeRequest(uint16_t port, const std::vector<std::string>& extraHeaders) {
    std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    request += "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n";
    for (const auto& line : extraHeaders) request += line + "\r\n";
    // The empty line ends the header block. Extra headers come without a line break, as the loop
    // adds it.
    return request + "\r\n";
}

std::string Upgrade(RawSocket& socket, uint16_t port, const std::vector<std::string>& extraHeaders) {
    if (!socket.Send(UpgradeRequest(port, extraHeaders))) return "no connection";
    const std::string response = socket.ReadUntil("\r\n\r\n", std::chrono::seconds(10));
    const auto end = response.find("\r\n\r\n");
    if (end == std::string::npos) return "no response: " + response;
    if (response.rfind("HTTP/1.1 101", 0) != 0) return response.substr(0, response.find("\r\n"));
    // Skips the four bytes of the blank line. Frames can arrive in the same read as the 101
    // response, and dropping them here would lose them for the caller.
    return response.substr(end + 4);
}

// The length takes one byte below 126, otherwise the marker 126 and two bytes, high byte first: 5
// gives 0x85, and 300 gives 0xFE 0x01 0x2C. Payloads must stay within 65535 bytes.
std::string ClientFrame(uint8_t opcode, std::string_view payload) {
    std::string frame(1, static_cast<char>(0x80 | opcode));
    if (payload.size() < 126) {
        frame += static_cast<char>(0x80 | payload.size());
    } else {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xff);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(mask, 4);
    // Each byte is XORed with the mask byte at its index modulo 4, so applying the same mask again
    // restores the payload.
    for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return frame;
}

std::string ClientCloseFrame(uint16_t code) {
    // The code goes out high byte first: 1000 is 0x03E8 and becomes 0x03 0xE8.
    const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
    return ClientFrame(0x8, std::string_view(payload, 2));
}

// Walks from frame to frame by their lengths and stops at the first one that is cut off. The bytes
// 0x88 0x02 0x03 0xE8 give the code 1000 and move on by 4.
std::vector<uint16_t> ServerCloseCodes(std::string_view bytes) {
    std::vector<uint16_t> codes;
    size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const auto opcode = static_cast<uint8_t>(bytes[at]) & 0x0f;
        size_t length = static_cast<uint8_t>(bytes[at + 1]) & 0x7f;
        size_t header = 2;
        if (length == 126) {
            if (at + 4 > bytes.size()) break;
            // The casts to uint8_t keep bytes from 0x80 up from turning negative where char is
            // signed.
            length = (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) | static_cast<uint8_t>(bytes[at + 3]);
            header = 4;
        } else if (length == 127) {
            break;  // no test expects frames that long
        }
        if (at + header + length > bytes.size()) break;
        // A close frame may have no payload and then adds no code.
        if (opcode == 0x8 && length >= 2)
            codes.push_back(static_cast<uint16_t>((static_cast<uint8_t>(bytes[at + header]) << 8) |
                                                  static_cast<uint8_t>(bytes[at + header + 1])));
        at += header + length;
    }
    return codes;
}

std::vector<std::string> PythonCommand(const std::string& script, const std::vector<std::string>& args) {
    // With -u python does not buffer its output, so a printed line reaches ReadLine at once. This
    // only builds the arguments; ChildProcess starts the program.
    std::vector<std::string> argv{"/usr/bin/python3", "-u", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> WebSocketPeerCommand(const std::string& peer, const std::vector<std::string>& args) {
    return PythonCommand(VIREL_TESTS_SOURCE_DIR "/platform/net/" + peer, args);
}

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               const std::function<void()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Step runs before the check, and the check before the deadline, so even a zero time-out
        // does one full round.
        if (step) step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace virel::testing
