/*
 * Checks the environment, folder, process and quit-signal calls of platform::os against the real
 * state of the test process. The tests that change variables hold an EnvGuard for each one, so a
 * failed ASSERT, which returns early, still puts the old values back. The quit request has no such
 * guard and stays recorded after its test.
 */
#include "platform/os/system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace os = platform::os;
namespace fs = std::filesystem;

namespace {

// Sets or clears a variable for one test and restores it afterwards.
class EnvGuard {
public:
    // Members are initialised in declaration order, so name_ must stay declared before old_, which
    // is read through it.
    explicit EnvGuard(std::string name) : name_(std::move(name)), old_(os::get_env(name_)) {}
    ~EnvGuard() {
        // An empty old_ means the variable was not set, so it is removed again rather than set to
        // an empty string.
        if (old_)
            (void)os::set_env(name_, *old_);
        else
            (void)os::unset_env(name_);
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST(System, AppDataFollowsXdgDataHomeElseHome) {
    EnvGuard home("HOME"), data("XDG_DATA_HOME");
    ASSERT_TRUE(os::set_env("HOME", "/home/oyuncu"));
    ASSERT_TRUE(os::unset_env("XDG_DATA_HOME"));
    EXPECT_EQ(os::home_dir(), fs::path("/home/oyuncu"));
    EXPECT_EQ(os::app_data_dir(), fs::path("/home/oyuncu/.local/share"));
    ASSERT_TRUE(os::set_env("XDG_DATA_HOME", "/data/x"));
    EXPECT_EQ(os::app_data_dir(), fs::path("/data/x"));
    ASSERT_TRUE(os::set_env("XDG_DATA_HOME", "relative/x"));  // invalid: ignored
    EXPECT_EQ(os::app_data_dir(), fs::path("/home/oyuncu/.local/share"));
    // Without HOME the user database still knows the home folder.
    ASSERT_TRUE(os::unset_env("HOME"));
    EXPECT_FALSE(os::home_dir().empty());
}

TEST(System, ProgramDataIsTheFirstAbsoluteXdgDataDir) {
    EnvGuard dirs("XDG_DATA_DIRS");
    // "rel" is passed over as relative and "/usr/share" comes too late, which leaves "/opt/share".
    ASSERT_TRUE(os::set_env("XDG_DATA_DIRS", "rel:/opt/share:/usr/share"));
    EXPECT_EQ(os::program_data_dir(), fs::path("/opt/share"));
    ASSERT_TRUE(os::unset_env("XDG_DATA_DIRS"));
    EXPECT_EQ(os::program_data_dir(), fs::path("/usr/local/share"));
}

TEST(System, EnvironmentGetSetListAndRefusedNames) {
    EnvGuard guard("QUENK_OS_TEST");
    // The "=" inside the value checks that environment() ends the name at the first one.
    ASSERT_TRUE(os::set_env("QUENK_OS_TEST", "a=b ç"));
    EXPECT_EQ(os::get_env("QUENK_OS_TEST"), "a=b ç");
    const auto all = os::environment();
    EXPECT_NE(std::find(all.begin(), all.end(),
                        std::pair<std::string, std::string>{"QUENK_OS_TEST", "a=b ç"}),
              all.end());
    ASSERT_TRUE(os::unset_env("QUENK_OS_TEST"));
    EXPECT_FALSE(os::get_env("QUENK_OS_TEST"));
    EXPECT_EQ(os::set_env("A=B", "x").error().code, std::errc::invalid_argument);
    EXPECT_EQ(os::set_env("", "x").error().code, std::errc::invalid_argument);
    EXPECT_EQ(os::unset_env("").error().code, std::errc::invalid_argument);
}

TEST(System, ProcessorCountAndOwnPath) {
    EXPECT_GE(os::processor_count(), 1u);
    auto exe = os::executable_path();
    ASSERT_TRUE(exe.has_value());
    EXPECT_TRUE(exe->is_absolute());
    EXPECT_EQ(exe->filename(), "platform_os_tests");
}

TEST(System, CaughtQuitSignalsOnlyRecordTheRequest) {
    os::catch_quit_signals();
    os::catch_quit_signals();
    EXPECT_FALSE(os::quit_requested());
    // raise() returns only after the handler has run on this thread, so the flag can be read at
    // once.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(os::quit_requested());
}

}  // namespace
