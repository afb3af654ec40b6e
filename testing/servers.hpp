#pragma once
// Test helpers: temporary directories and real HTTP servers on 127.0.0.1 that
// a test starts and stops itself (nginx from Debian for static files with
// ranges and validators, over http or https; the scripted python3 server
// testing/fault_server.py for stalls, odd statuses and broken bodies).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_testing {

std::filesystem::path source_dir();

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// Returns once `path` exists, however long another process takes to make it.
void wait_for_file(const std::filesystem::path& path);

// A child process started with argv; killed (SIGTERM, then SIGKILL) and
// reaped when the object ends.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output_file);
    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;
    ~ChildProcess();
    int pid() const { return pid_; }
    bool running();
    void stop();

private:
    int pid_ = -1;
};

// A certificate authority of its own and a server certificate for 127.0.0.1
// signed by it, made by openssl into `dir`: the PEM files ca.pem, server.pem
// and server.key.
struct TestCertificates {
    std::filesystem::path ca;
    std::filesystem::path certificate;
    std::filesystem::path key;
};
TestCertificates make_test_certificates(const std::filesystem::path& dir);

// nginx serving `root` on a free loopback port; over https with the given
// certificate.
class StaticServer {
public:
    explicit StaticServer(std::filesystem::path root, const TestCertificates* tls = nullptr);
    ~StaticServer();
    std::uint16_t port() const { return port_; }
    std::string url(std::string_view path = "") const;
    const std::filesystem::path& root() const { return root_; }
    // Lines of nginx's access log so far, as "METHOD URI STATUS RANGE IF-RANGE".
    std::vector<std::string> requests() const;

private:
    TempDir dir_;
    std::filesystem::path root_;
    std::uint16_t port_ = 0;
    bool tls_ = false;
    ChildProcess process_;
};

// testing/fault_server.py with a JSON script (see that file).
class ScriptServer {
public:
    explicit ScriptServer(std::string_view script_json);
    ~ScriptServer();
    std::uint16_t port() const { return port_; }
    std::string url(std::string_view path = "") const;
    // The requests received so far, as JSON text (a list of objects).
    std::string requests_json() const;
    // The number of requests received for a path.
    int count(std::string_view path) const;

private:
    TempDir dir_;
    std::uint16_t port_ = 0;
    ChildProcess process_;
};

// A loopback port that nothing listens on (connections are refused).
std::uint16_t closed_port();

// Clears proxy variables so loopback requests go straight to the servers.
void clear_proxy_environment();

}  // namespace quenk_testing
