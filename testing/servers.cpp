/*
 * Starts real programs as child processes and talks to them through files in a temporary folder. A
 * server constructor clears the proxy variables, writes its configuration, spawns the server and
 * polls until a file shows that it is ready, and throws if it does not start. Later queries read
 * the server's log files afresh, so they show what has been written up to that moment. The child
 * is stopped before the folder that it writes to is removed.
 */
#include "testing/servers.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace quenk_testing {

namespace fs = std::filesystem;

fs::path source_dir() {
    // A variable that is set but empty counts as unset.
    if (const char* s = std::getenv("QUENK_SOURCE_DIR"); s && *s) return s;
    return fs::current_path();
}

TempDir::TempDir() {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path p = base / ("quenk-test-" + std::to_string(::getpid()) + "-" +
                             std::to_string(rng() % 1000000000));
        std::error_code ec;
        // False means that the name is already taken, so the loop draws another number. The stored
        // path is canonical, so it holds no symbolic links and compares equal to paths that a
        // program has resolved.
        if (fs::create_directory(p, ec)) {
            path_ = fs::canonical(p);
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken write access away from the folder, and its entries could not be
    // deleted then.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void write_file(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, since the stream keeps its error state.
    if (!out) throw std::runtime_error("write failed: " + path.string());
}

// A file that cannot be opened gives an empty string. Callers rely on this when they poll for a
// file that a child has yet to write.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void wait_for_file(const fs::path& path) {
    std::error_code ec;
    while (!fs::exists(path, ec)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const fs::path& output_file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of descriptor 1: standard error then shares its file offset, and the
    // two streams append to one file without overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The pointers refer to the strings in argv, which outlive the spawn call; the list has to end
    // with a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // Searches PATH for the program, and returns the error number itself instead of setting errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    pid_ = pid;
}

ChildProcess::ChildProcess(ChildProcess&& o) noexcept : pid_(o.pid_) {
    // Without this the destructor of the moved-from object would kill the child that now belongs
    // to this one.
    o.pid_ = -1;
}
ChildProcess& ChildProcess::operator=(ChildProcess&& o) noexcept {
    if (this != &o) {
        // The child held so far is ended first, as its pid would otherwise be lost and nothing
        // could reap it.
        stop();
        pid_ = o.pid_;
        o.pid_ = -1;
    }
    return *this;
}
ChildProcess::~ChildProcess() {
    stop();
}

// Also reaps the child once it has exited. The pid is then forgotten, because the kernel may give
// the number to another process and a later stop() would signal that one.
bool ChildProcess::running() {
    if (pid_ < 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::stop() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    // Gives the child about 2 seconds (200 times 10 ms) to end by itself. SIGKILL cannot be
    // caught, so the blocking wait that follows it serves to reap the child.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

namespace {

// A TCP socket bound to a loopback port the kernel chose, and the port.
std::pair<int, std::uint16_t> bound_loopback_socket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to choose; getsockname then tells which port it took.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return {fd, ntohs(addr.sin_port)};
}

// The port is free only at the moment of the check. Another program can take it before the caller
// binds it, so a caller has to be ready to try again.
std::uint16_t free_port() {
    const auto [fd, port] = bound_loopback_socket();
    ::close(fd);
    return port;
}

std::string base_url(std::uint16_t port, std::string_view path, bool tls = false) {
    std::string p(path);
    if (!p.empty() && p.front() != '/') p.insert(p.begin(), '/');
    return (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port) + p;
}

// Waits about 30 seconds, then throws, and the child's destructor stops the program on the way
// out. The exit status is not reported, so the caller must check for the result it expects.
void run_to_end(const std::vector<std::string>& argv, const fs::path& output_file) {
    ChildProcess child(argv, output_file);
    for (int i = 0; i < 3000 && child.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (child.running()) throw std::runtime_error(argv[0] + " did not finish");
}

}  // namespace

std::uint16_t closed_port() {
    // Bound and never listening, for the whole run: connections are refused,
    // and the kernel cannot hand the port to a server another test starts
    // meanwhile, whose first connection would then be this test's.
    static const std::uint16_t port = bound_loopback_socket().second;
    return port;
}

TestCertificates make_test_certificates(const fs::path& dir) {
    fs::create_directories(dir);
    TestCertificates out{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
    std::string d = dir.string();
    // Clients that verify an address look for it in subjectAltName, so the common name alone would
    // not be enough.
    write_file(dir / "server.ext",
               "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"
               "subjectAltName=IP:127.0.0.1\n");
    const std::vector<std::vector<std::string>> steps{
        {"openssl",
         "req",
         "-x509",
         "-newkey",
         "ec",
         "-pkeyopt",
         "ec_paramgen_curve:P-256",
         "-nodes",
         "-keyout",
         d + "/ca.key",
         "-out",
         out.ca.string(),
         "-days",
         "30",
         "-subj",
         "/CN=Quenk test CA",
         "-addext",
         "basicConstraints=critical,CA:TRUE",
         "-addext",
         "keyUsage=critical,keyCertSign"},
        {"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
         "-keyout", out.key.string(), "-out", d + "/server.csr", "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", d + "/server.csr", "-CA", out.ca.string(), "-CAkey",
         d + "/ca.key", "-set_serial", "2", "-days", "30", "-extfile", d + "/server.ext", "-out",
         out.certificate.string()},
    };
    // The order matters: the last step signs the request made by the second with the key and
    // certificate made by the first. Each step truncates openssl.out, so the error text below
    // comes from the last one.
    for (const auto& step : steps) run_to_end(step, dir / "openssl.out");
    if (read_file(out.certificate).empty())
        throw std::runtime_error("openssl made no certificate: " + read_file(dir / "openssl.out"));
    return out;
}

// Changes the environment of the whole process, and children started afterwards inherit it. Both
// spellings are cleared because programs differ in which one they read.
void clear_proxy_environment() {
    for (const char* v :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(v);
    }
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
}

StaticServer::StaticServer(fs::path root, const TestCertificates* tls)
    : root_(std::move(root)), tls_(tls != nullptr) {
    clear_proxy_environment();
    // Each attempt takes a new port and writes the configuration again, in case the earlier port
    // was lost between the check and the bind.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = free_port();
        fs::path conf = dir_ / "nginx.conf";
        std::string d = dir_.path().string();
        std::ostringstream c;
        // nginx stays in the foreground as a single process, so the spawned pid is the server
        // itself: running() sees it exit, and stop() leaves no worker behind.
        c << "daemon off;\nmaster_process off;\nworker_processes 1;\n";
        if (::geteuid() == 0) c << "user root;\n";
        c << "error_log " << d << "/error.log warn;\npid " << d << "/nginx.pid;\n"
          << "events { worker_connections 1024; }\n"
          << "http {\n"
          << "  log_format req '$request_method $request_uri $status \"$http_range\" "
             "\"$http_if_range\"';\n"
          << "  access_log " << d << "/access.log req;\n"
          << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d
          << "/proxy;\n  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d
          << "/uwsgi;\n  scgi_temp_path " << d << "/scgi;\n"
          << "  default_type application/octet-stream;\n"
          << "  keepalive_requests 1000000;\n  sendfile on;\n"
          << "  server {\n    listen 127.0.0.1:" << port_ << (tls ? " ssl" : "") << ";\n";
        if (tls) {
            c << "    ssl_certificate " << tls->certificate.string()
              << ";\n    ssl_certificate_key " << tls->key.string() << ";\n";
        }
        c << "    root " << root_.string() << ";\n    location / { }\n  }\n}\n";
        write_file(conf, c.str());
        // nginx writes its pid file once its socket listens, and never when
        // the bind failed: another program may have taken the port since it
        // was found free, and a connection would then reach that program.
        const fs::path pid_file = dir_ / "nginx.pid";
        // A pid file left by an earlier attempt would make this one look ready at once.
        fs::remove(pid_file);
        process_ = ChildProcess({"nginx", "-p", d, "-e", d + "/error.log", "-c", conf.string()},
                                dir_ / "nginx.out");
        // Ends without returning when nginx has exited, which leads to the next attempt.
        while (process_.running()) {
            if (fs::exists(pid_file)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    throw std::runtime_error("nginx did not start: " + read_file(dir_ / "error.log"));
}

StaticServer::~StaticServer() {
    process_.stop();
}

std::string StaticServer::url(std::string_view path) const {
    return base_url(port_, path, tls_);
}

// nginx logs a request when it has finished with it, so the line can appear slightly after the
// client has its whole answer.
std::vector<std::string> StaticServer::requests() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(dir_ / "access.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ScriptServer::ScriptServer(std::string_view script_json) {
    clear_proxy_environment();
    write_file(dir_ / "script.json", script_json);
    fs::path port_file = dir_ / "port";
    process_ = ChildProcess(
        {"python3", (source_dir() / "testing" / "fault_server.py").string(),
         (dir_ / "script.json").string(), port_file.string(), (dir_ / "requests.jsonl").string()},
        dir_ / "server.out");
    // Waits up to about 10 seconds, and gives up sooner if the script has exited.
    for (int i = 0; i < 1000; ++i) {
        std::string text = read_file(port_file);
        // The newline marks the number as complete; without this check a half-written "43210"
        // could be read as 432.
        if (!text.empty() && text.back() == '\n') {
            port_ = static_cast<std::uint16_t>(std::stoi(text));
            return;
        }
        if (!process_.running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("fault server did not start: " + read_file(dir_ / "server.out"));
}

ScriptServer::~ScriptServer() {
    process_.stop();
}

std::string ScriptServer::url(std::string_view path) const {
    return base_url(port_, path);
}

// Each line is copied as it stands, without parsing: lines {"a":1} and {"b":2} give
// [{"a":1},{"b":2}], and no requests give [].
std::string ScriptServer::requests_json() const {
    std::istringstream in(read_file(dir_ / "requests.jsonl"));
    std::string out = "[";
    bool first = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (!first) out += ",";
        out += line;
        first = false;
    }
    return out + "]";
}

int ScriptServer::count(std::string_view path) const {
    std::istringstream in(read_file(dir_ / "requests.jsonl"));
    int n = 0;
    // Compares plain text, so the log must have one space after the colon, and the path must be
    // spelled as it is in the JSON. The closing quote keeps "/a" from matching "/ab".
    std::string needle = "\"path\": \"" + std::string(path) + "\"";
    for (std::string line; std::getline(in, line);) {
        if (line.find(needle) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace quenk_testing
