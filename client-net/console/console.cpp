/*
 * Moves text lines between two channels and the process's standard streams. The output loop blocks
 * on its channel and writes each line; the input loop blocks on the stream, cuts the bytes into
 * lines and sends them on. Each loop owns its channel end, so when it returns that end is dropped
 * and the other side can notice. The other side takes typed lines without waiting, under a lock
 * shared by all copies of the channels.
 */
#include "client-net/console/console.hpp"

#include "client-net/text/helpers.hpp"
#include "platform/base/text.hpp"

#include <unistd.h>

namespace client_net {

void console_out_loop(platform::rt::Receiver<std::string> lines, std::FILE* out) {
    while (auto line = lines.recv()) {
        // A short write means the stream is unusable. Returning drops the receiver, so later sends
        // fail instead of piling up.
        if (std::fwrite(line->data(), 1, line->size(), out) != line->size()) return;
        // Flushed per line, so text shows at once even when the stream is a fully buffered pipe or
        // file.
        if (std::fputc('\n', out) == EOF || std::fflush(out) != 0) return;
    }
}

namespace {

// A typed line as the relay takes it; false once the relay is gone.
bool hand_on(const platform::rt::Sender<std::string>& lines, std::string_view raw) {
    // Decoding works on a whole line, so a character split between two reads has been joined again
    // by now.
    const std::string decoded = platform::text::utf8_lossy(raw);
    const std::string_view line = text::trim_unicode_white_space(decoded);
    // A blank line counts as success without a send, so a relay that is gone is noticed only at
    // the next line with text.
    return line.empty() || lines.send(std::string(line)).has_value();
}

}  // namespace

void console_in_loop(platform::rt::Sender<std::string> lines, platform::os::WakeableInput in) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        auto n = in.read_some(buffer);
        if (!n || *n == 0) break;
        pending.append(buffer, *n);
        // Hands on each complete line and keeps the rest for the next read. With "a\nb\nc"
        // pending, "a\n" goes out and start becomes 2, then "b\n" and start becomes 4, and the
        // erase leaves "c".
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
            if (!hand_on(lines, std::string_view(pending).substr(start, nl - start + 1))) return;
        pending.erase(0, start);
    }
    // A last line without its newline still counts.
    if (!pending.empty()) (void)hand_on(lines, pending);
}

ConsoleChannels unattached_console() {
    // The ends named printer and typist die on return, which is what leaves the two returned ends
    // unattached.
    auto [out, printer] = platform::rt::channel<std::string>();
    auto [typist, in] = platform::rt::channel<std::string>();
    return {std::move(out), std::make_shared<std::mutex>(),
            std::make_shared<platform::rt::Receiver<std::string>>(std::move(in))};
}

Console start_console_threads() {
    auto [out_tx, out_rx] = platform::rt::channel<std::string>();
    auto [in_tx, in_rx] = platform::rt::channel<std::string>();
    platform::rt::Thread out_thread;
    platform::rt::StoppableThread in_thread;
    // Without a thread behind an end, its sends fail and its reads find
    // nothing: the console is simply not part of the chat then.
    if (auto out = platform::rt::Thread::start(
            "quenk-console-out",
            [rx = std::make_shared<platform::rt::Receiver<std::string>>(std::move(out_rx))] {
                // The lambda is not mutable, but the shared pointer still gives a receiver that
                // can be moved from. This empties it, so the body can run only once.
                console_out_loop(std::move(*rx), stdout);
            }))
        out_thread = std::move(*out);
    if (auto input = platform::os::WakeableInput::open(STDIN_FILENO)) {
        // Taken before the input moves into the thread's lambda, as the stop action needs it
        // afterwards.
        const platform::os::WakeableInput::Waker waker = input->waker();
        if (auto in = platform::rt::Thread::start(
                "quenk-console-in", [tx = std::move(in_tx), input = std::move(*input)]() mutable {
                    console_in_loop(std::move(tx), std::move(input));
                }))
            in_thread = platform::rt::StoppableThread(std::move(*in), [waker] { waker.wake(); });
    }
    // Members are destroyed in reverse order: the channels first, then the input thread, then the
    // output thread. The console's own sender is thus gone before the output thread is joined; a
    // copy held elsewhere would keep that join waiting.
    return Console{
        std::move(out_thread), std::move(in_thread),
        ConsoleChannels{std::move(out_tx), std::make_shared<std::mutex>(),
                        std::make_shared<platform::rt::Receiver<std::string>>(std::move(in_rx))}};
}

std::vector<std::string> take_console_lines(const ConsoleChannels& channels) {
    std::vector<std::string> out;
    // Copies of the channels share one receiver, so the lock lets one caller at a time drain it.
    std::lock_guard lock(*channels.in_lock);
    channels.in->drain_into(out);
    return out;
}

}  // namespace client_net
