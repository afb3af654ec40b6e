/*
 * Starts real child processes and checks what they received and how they ended. Most tests build a
 * Command, often through shell(), spawn it, wait, and then compare the exit status or the text the
 * child left in a file. The later ones look at ownership: a child killed, dropped while it runs,
 * or left behind when the whole program exits, with exists() telling a reaped child from one that
 * is still there. Some tests change this process's own environment and put it back at the end.
 */
#include "platform/os/process.hpp"

#include "platform/os/files.hpp"
#include "platform/os/system.hpp"

#include "fixture.hpp"

#include <chrono>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os = platform::os;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Processes = TempDirTest;

os::Command shell(std::string script) {
    os::Command c;
    c.program = "/bin/sh";
    c.args = {"-c", std::move(script)};
    return c;
}

// Whether the id still names a process (running or zombie) of ours.
bool exists(int pid) {
    // Signal 0 delivers nothing and only checks that the id can be signalled. As a zombie still
    // counts, a false result for a child of ours shows that it was reaped.
    return ::kill(pid, 0) == 0;
}

TEST_F(Processes, ExitCodesAndSignals) {
    auto ok = os::Process::spawn(shell("exit 0"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok->wait(), (os::ExitStatus{0, std::nullopt}));
    // The child was already reaped by the first wait, so this answer has to come from the stored
    // status.
    EXPECT_TRUE(ok->wait()->success());  // the status stays known

    auto three = os::Process::spawn(shell("exit 3"));
    EXPECT_EQ(three->wait()->display(), "exit code 3");

    // $$ is the shell's own id, so the shell ends itself by signal and no exit code exists.
    auto killed = os::Process::spawn(shell("kill -TERM $$"));
    const auto st = *killed->wait();
    EXPECT_EQ(st.signal, SIGTERM);
    EXPECT_FALSE(st.success());
    EXPECT_EQ(st.display(), "signal 15");
}

TEST_F(Processes, ArgumentsArePassedAsTheyAreWithoutAShell) {
    const fs::path out = dir() / "out.log";
    os::Command c;
    c.program = "/usr/bin/printf";
    // printf receives a backslash and an n and makes the line break itself. It repeats the format
    // for every argument, so five arguments give five lines, the last one "[]" for the empty
    // string. A shell in between would have expanded $HOME and split at the semicolon.
    c.args = {"[%s]\\n", "two words", "$HOME", "; rm -rf /", "\"q\" 'q'", ""};
    c.output_file = out;
    auto p = os::Process::spawn(c);
    ASSERT_TRUE(p.has_value()) << p.error().display();
    EXPECT_TRUE(p->wait()->success());
    EXPECT_EQ(*os::read_file(out, 4096), "[two words]\n[$HOME]\n[; rm -rf /]\n[\"q\" 'q']\n[]\n");
}

TEST_F(Processes, BothStreamsGoToOneFileInOrder) {
    const fs::path out = dir() / "logs" / "oyun.log";
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(os::write_file_atomic(out, "old content that must go\n"));
    // With /dev/null as input, read meets the end at once and fails, so the echo after && does not
    // run. The final exit 0 keeps that failure out of the status.
    auto c = shell("echo out1; echo err1 >&2; echo out2; read x && echo stdin-had-data; exit 0");
    c.output_file = out;
    auto p = os::Process::spawn(c);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->wait()->success());
    // The two streams must share one file position; with separate ones err1 would overwrite out1.
    EXPECT_EQ(*os::read_file(out, 4096), "out1\nerr1\nout2\n");

    c.output_file = dir() / "missing-folder" / "x.log";
    auto bad = os::Process::spawn(c);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().operation, "open");
}

TEST_F(Processes, EnvironmentChangesAndWorkingFolder) {
    ASSERT_TRUE(os::set_env("QUENK_REMOVE_ME", "present"));
    ASSERT_TRUE(os::set_env("QUENK_REPLACE_ME", "old"));
    const fs::path out = dir() / "env.log";
    // ${NAME-unset} prints "unset" only if the variable is missing, so a variable that was merely
    // emptied would fail the comparison.
    auto c = shell("echo \"$QUENK_HOME|${QUENK_REMOVE_ME-unset}|$QUENK_REPLACE_ME|$(pwd)\"");
    c.env_set = {{"QUENK_HOME", "/root/.quenk"}, {"QUENK_REPLACE_ME", "new"}};
    c.env_remove = {"QUENK_REMOVE_ME"};
    c.working_dir = dir();
    c.output_file = out;
    auto p = os::Process::spawn(c);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->wait()->success());
    // pwd may show the folder with symbolic links resolved, so the expected path is resolved as
    // well.
    EXPECT_EQ(*os::read_file(out, 4096),
              "/root/.quenk|unset|new|" + fs::canonical(dir()).string() + "\n");
    EXPECT_EQ(os::get_env("QUENK_REMOVE_ME"), "present");  // ours is untouched
    (void)os::unset_env("QUENK_REMOVE_ME");
    (void)os::unset_env("QUENK_REPLACE_ME");
}

TEST_F(Processes, RelativeProgramIsTakenFromOurFolderEvenWithAnotherWorkingFolder) {
    const fs::path script = fs::relative(dir() / "tool.sh");
    ASSERT_TRUE(os::write_file_atomic(dir() / "tool.sh", "#!/bin/sh\nexit 7\n"));
    // The script is started directly, not through sh, so it needs the execute permission.
    fs::permissions(dir() / "tool.sh", fs::perms::owner_all);
    os::Command c;
    c.program = script;
    c.working_dir = "/";
    auto p = os::Process::spawn(c);
    ASSERT_TRUE(p.has_value()) << p.error().display();
    EXPECT_EQ(p->wait()->code, 7);
}

TEST_F(Processes, PollWaitWithTimeOutAndKill) {
    // exec replaces the shell with sleep, so the id we hold is the sleeper's and the kill below
    // reaches it rather than a shell waiting for it.
    auto p = os::Process::spawn(shell("exec sleep 30"));
    ASSERT_TRUE(p.has_value());
    EXPECT_FALSE(p->try_wait()->has_value());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(p->wait_for(100ms)->has_value());
    // Guards against a wait that gives up early and reports the child as still running.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    ASSERT_TRUE(p->kill());
    auto st = p->wait_for(10s);
    // There are two layers: the outer one is empty on an error, the inner one while the child
    // still runs. Both must hold a value before the signal is read.
    ASSERT_TRUE(st.has_value() && st->has_value());
    EXPECT_EQ((*st)->signal, SIGKILL);
    EXPECT_TRUE(p->kill());  // after the end: nothing to do
    // Reaped: the id is gone, no zombie.
    EXPECT_FALSE(exists(p->pid()));

    auto quick = os::Process::spawn(shell("exit 5"));
    auto done = quick->wait_for(10s);
    EXPECT_EQ((*done)->code, 5);
}

TEST_F(Processes, DroppingARunningChildLeavesNoZombie) {
    int quick = -1;
    int slow = -1;
    {
        // The first child ends about 200 ms after it starts, inside the 300 ms wait below, while
        // the second outlasts it. One call thus shows both that the finished child is reaped and
        // that the result is false while another still runs.
        auto a = os::Process::spawn(shell("sleep 0.2"));
        auto b = os::Process::spawn(shell("exec sleep 30"));
        ASSERT_TRUE(a.has_value() && b.has_value());
        quick = a->pid();
        slow = b->pid();
    }
    // Dropping does not end them.
    EXPECT_TRUE(exists(slow));
    EXPECT_FALSE(os::wait_for_released_children(300ms));
    EXPECT_FALSE(exists(quick));
    // The test ends the sleeper itself, as its Process object is gone; the wait after it then has
    // nothing left but to see it reaped.
    ASSERT_EQ(::kill(slow, SIGKILL), 0);
    EXPECT_TRUE(os::wait_for_released_children(10s));
    EXPECT_FALSE(exists(slow));
}

TEST_F(Processes, ExitDoesNotWaitForADroppedChild) {
    // The dying copy runs this test afresh in a new process, with its own
    // temporary folder, so the record is named after the parent's id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The test passes its own id and the dying copy passes its parent's, so both reach the same
    // path without sharing memory.
    auto record_of = [](int parent) {
        return fs::temp_directory_path() / ("quenk-os-released-" + std::to_string(parent));
    };
    const fs::path record = record_of(::getpid());
    EXPECT_EXIT(
        {
            const fs::path mine = record_of(::getppid());
            // The sleeper must not hold the pipes on which the test hears
            // of our end.
            for (int fd = 3; fd < 256; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            os::Command sleeper = shell("exec sleep 30");
            sleeper.output_file = "/dev/null";
            auto p = os::Process::spawn(sleeper);
            if (!p || !os::write_file_atomic(mine, std::to_string(p->pid()))) std::exit(2);
            p = os::Process::spawn(shell("exit 0"));  // drops the sleeper
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The record is read and removed before anything is asserted, so a failed check does not leave
    // it in the shared temporary folder.
    auto text = os::read_file(record, 64);
    fs::remove(record);
    ASSERT_TRUE(text.has_value());
    const int pid = std::stoi(*text);
    // It outlived us, and is no longer ours to reap.
    EXPECT_TRUE(exists(pid));
    // Without this the sleeper would run on for the rest of its 30 seconds.
    EXPECT_EQ(::kill(pid, SIGKILL), 0);
}

TEST_F(Processes, StartFailuresAreErrors) {
    os::Command c;
    c.program = dir() / "no-such-program";
    auto p = os::Process::spawn(c);
    ASSERT_FALSE(p.has_value());
    EXPECT_TRUE(p.error().is_not_found());
    c.program = "sh";  // a bare name is not looked up unless asked
    EXPECT_FALSE(os::Process::spawn(c).has_value());
    c.search_path = true;
    c.args = {"-c", "exit 0"};
    auto found = os::Process::spawn(c);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->wait()->success());
    // The explicit length 3 keeps the NUL inside the string. Passed on as a C string it would
    // arrive as "a", so the start is refused; sh itself was found just above, which leaves the
    // argument as the cause.
    c.args = {std::string("a\0b", 3)};
    EXPECT_EQ(os::Process::spawn(c).error().code, std::errc::invalid_argument);
}

TEST_F(Processes, OpenWithDesktopPassesTheTargetAsOneArgument) {
    // A stand-in opener on PATH records what it was given.
    const fs::path bin = dir() / "bin";
    const fs::path record = dir() / "opened";
    ASSERT_TRUE(os::write_file_atomic(
        bin / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string() + "'\n"));
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string old_path = os::get_env("PATH").value_or("");
    ASSERT_TRUE(os::set_env("PATH", bin.string() + ":" + old_path));
    // The space would split the target in a shell, & would end the command and $(id) would be run.
    // The expected "1|" followed by the unchanged text rules out all three.
    const std::string url = "https://example.invalid/a b?x=1&y=$(id)";
    ASSERT_TRUE(os::open_with_desktop(url));
    // The opener is not waited for by the call above, so its record may not exist until the
    // released child has ended.
    ASSERT_TRUE(os::wait_for_released_children(10s));
    EXPECT_EQ(os::read_file(record, 4096).value_or(""), "1|" + url);
    EXPECT_EQ(os::open_with_desktop("--help").error().code, std::errc::invalid_argument);
    EXPECT_EQ(os::open_with_desktop("").error().code, std::errc::invalid_argument);
    ASSERT_TRUE(os::set_env("PATH", old_path));
}

}  // namespace
