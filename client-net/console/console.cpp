#include "client-net/console/console.hpp"

#include "client-net/text/helpers.hpp"
#include "client-net/thread/spawn.hpp"
#include "platform/base/text.hpp"

#include <cerrno>

namespace client_net {

void console_out_loop(platform::rt::Receiver<std::string> lines, std::FILE* out) {
    while (auto line = lines.recv()) {
        if (std::fwrite(line->data(), 1, line->size(), out) != line->size()) return;
        if (std::fputc('\n', out) == EOF || std::fflush(out) != 0) return;
    }
}

void console_in_loop(platform::rt::Sender<std::string> lines, std::FILE* in) {
    std::string buffer;
    flockfile(in);
    for (;;) {
        buffer.clear();
        bool got_any = false;
        bool failed = false;
        for (;;) {
            const int c = getc_unlocked(in);
            if (c == EOF) {
                if (ferror(in) && errno == EINTR) {
                    clearerr(in);
                    continue;
                }
                failed = true;
                break;
            }
            got_any = true;
            buffer.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        if (!got_any) break;
        const std::string decoded = platform::text::utf8_lossy(buffer);
        const std::string_view line = text::trim_unicode_white_space(decoded);
        if (!line.empty() && !lines.send(std::string(line))) break;
        if (failed) break;
    }
    funlockfile(in);
}

ConsoleChannels start_console_threads() {
    auto [out_tx, out_rx] = platform::rt::channel<std::string>();
    auto [in_tx, in_rx] = platform::rt::channel<std::string>();
    (void)spawn_detached(
        "quenk-console-out",
        [rx = std::make_shared<platform::rt::Receiver<std::string>>(std::move(out_rx))]() mutable {
            console_out_loop(std::move(*rx), stdout);
        });
    (void)spawn_detached("quenk-console-in", [tx = std::move(in_tx)]() mutable {
        console_in_loop(std::move(tx), stdin);
    });
    return {std::move(out_tx), std::make_shared<std::mutex>(),
            std::make_shared<platform::rt::Receiver<std::string>>(std::move(in_rx))};
}

std::vector<std::string> take_console_lines(const ConsoleChannels& channels) {
    std::vector<std::string> out;
    std::lock_guard lock(*channels.in_lock);
    for (;;) {
        auto [status, value] = channels.in->try_recv();
        if (status != platform::rt::RecvStatus::Value) break;
        out.push_back(std::move(*value));
    }
    return out;
}

}  // namespace client_net
