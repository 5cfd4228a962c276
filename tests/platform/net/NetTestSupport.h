#pragma once
// Shared pieces of the network tests: a test CA with a server certificate for localhost and
// 127.0.0.1, made once per test run with the openssl tool, and child processes (the python3
// WebSocket peers) with bounded waits.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// A child process whose standard output is read line by line. Killed when destroyed.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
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
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> exitCode_;
};

// Runs a python3 script (Debian's interpreter) with arguments.
std::vector<std::string> PythonCommand(const std::string& script, const std::vector<std::string>& args);

// Calls step until done returns true or the time-out passes, pausing briefly between rounds
// where a socket event is awaited. Returns whether done held.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               const std::function<void()>& step = {});

}  // namespace virel::testing
