// A stand-in for quenk-client in tests: records its arguments, a few
// environment variables and its working folder, prints some output and exits
// with a chosen code.
//
//   FAKE_CLIENT_RECORD   file to write the record to ("arg=...", "cwd=...",
//                        "env:NAME=..." or "env:NAME" when unset); it
//                        appears whole, so a test may read it once it exists
//   FAKE_CLIENT_LINES    lines to print, half to standard output, half to error
//   FAKE_CLIENT_EXIT     exit code (default 0)
//   FAKE_CLIENT_SLEEP_MS how long to run before exiting (default 0)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    auto env = [](const char* name) -> const char* { return std::getenv(name); };
    if (const char* record = env("FAKE_CLIENT_RECORD")) {
        const std::string part = std::string(record) + ".part";
        {
            std::ofstream out(part, std::ios::trunc);
            for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
            out << "cwd=" << std::filesystem::current_path().string() << "\n";
            for (const char* name : {"QUENK_HOME", "_JAVA_OPTIONS", "JAVA_TOOL_OPTIONS",
                                     "JDK_JAVA_OPTIONS", "FAKE_CLIENT_MARK"}) {
                const char* v = env(name);
                out << "env:" << name << (v ? std::string("=") + v : std::string()) << "\n";
            }
        }
        std::filesystem::rename(part, record);
    }
    int lines = env("FAKE_CLIENT_LINES") ? std::atoi(env("FAKE_CLIENT_LINES")) : 0;
    for (int i = 1; i <= lines; ++i) {
        std::FILE* stream = i % 2 ? stdout : stderr;
        std::fprintf(stream, "satır %d\n", i);
        std::fflush(stream);
    }
    if (const char* ms = env("FAKE_CLIENT_SLEEP_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    }
    return env("FAKE_CLIENT_EXIT") ? std::atoi(env("FAKE_CLIENT_EXIT")) : 0;
}
