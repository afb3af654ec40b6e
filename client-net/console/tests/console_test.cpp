/*
 * Drives the two console loops directly on the test's own thread, with pipes and a memory stream
 * in place of the standard streams. Each loop must therefore end by itself, which the tests
 * arrange by closing the input or by dropping the far end of the channel beforehand. The last test
 * covers taking lines without any loop running.
 */
#include "client-net/console/console.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace client_net;

// What console_in_loop hands on for this typed input (it ends at end of input).
std::vector<std::string> typed(const std::string& input) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // Written in full before anything reads, so the input has to fit in the pipe's buffer or this
    // call would block.
    EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    auto in = platform::os::WakeableInput::open(fds[0]);
    EXPECT_TRUE(in);
    auto [tx, rx] = platform::rt::channel<std::string>();
    // The loop takes the only sender and drops it on return, which lets the receive loop below
    // come to an end.
    if (in) console_in_loop(std::move(tx), std::move(*in));
    ::close(fds[0]);
    std::vector<std::string> out;
    while (auto line = rx.recv()) out.push_back(std::move(*line));
    return out;
}

TEST(ConsoleTest, TypedLinesAreTrimmedAndBlankOnesSkipped) {
    // The first and third lines trim to nothing and are skipped, the carriage return goes with the
    // trailing blanks, and "son" is handed on at end of input without a newline.
    EXPECT_EQ(typed("   \n  merhaba \r\n\n\t/komut a\nson"),
              (std::vector<std::string>{"merhaba", "/komut a", "son"}));
    // Bad UTF-8 arrives with U+FFFD in place of the bad bytes.
    EXPECT_EQ(typed("a\xFF"
                    "b\n"),
              (std::vector<std::string>{"a\xEF\xBF\xBD"
                                        "b"}));
    EXPECT_TRUE(typed("").empty());
}

TEST(ConsoleTest, InputStopsWhenTheRelayIsGone) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string input = "bir\niki\n";
    // Two lines of three letters and a newline each make 8 bytes.
    ASSERT_EQ(::write(fds[1], input.data(), input.size()), 8);
    auto in = platform::os::WakeableInput::open(fds[0]);
    ASSERT_TRUE(in);
    auto [tx, rx] = platform::rt::channel<std::string>();
    { auto gone = std::move(rx); }
    // Returns after the first failed send although input is still open.
    console_in_loop(std::move(tx), std::move(*in));
    ::close(fds[1]);
    ::close(fds[0]);
}

TEST(ConsoleTest, OutputPrintsEveryQueuedLineThenEnds) {
    auto [tx, rx] = platform::rt::channel<std::string>();
    (void)tx.send("bir");
    (void)tx.send("");
    (void)tx.send("üç");
    { auto gone = std::move(tx); }
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    // The only sender is already gone, so this returns after the three queued lines instead of
    // waiting for more.
    console_out_loop(std::move(rx), out);
    // The buffer pointer and length are settled by the close, so they are read only after it; the
    // buffer itself is then the test's to free.
    std::fclose(out);
    EXPECT_EQ(std::string(buf, len), "bir\n\nüç\n");
    std::free(buf);
}

TEST(ConsoleTest, TakeLinesGivesWhatIsWaitingWithoutBlocking) {
    auto [tx, rx] = platform::rt::channel<std::string>();
    // The output end is only there to fill the struct; its receiver is dropped at once.
    ConsoleChannels c{platform::rt::channel<std::string>().first, std::make_shared<std::mutex>(),
                      std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx))};
    EXPECT_TRUE(take_console_lines(c).empty());
    (void)tx.send("a");
    (void)tx.send("b");
    EXPECT_EQ(take_console_lines(c), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(take_console_lines(c).empty());
}

}  // namespace
