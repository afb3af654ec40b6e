/*
 * Starts the two skin threads and returns them with the fetcher that feeds them. The fetcher sends
 * URLs over a channel to the download thread, while the key thread fills the key set that both
 * sides share. A thread that cannot start does not fail the call.
 */
#include "client-net/skin/skin_service.hpp"

#include "client-net/texts.hpp"

#include "client-net/thread/print.hpp"

namespace client_net {

SkinService start_skin_service(std::optional<std::filesystem::path> skin_dir,
                               Sender<NetEvent> to_game, SkinServiceSettings settings) {
    auto [tx, rx] = platform::rt::channel<std::string>();
    SkinService service{{},
                        {},
                        SkinFetcher{tx, std::make_shared<KeySet>(), std::make_shared<std::mutex>(),
                                    std::make_shared<std::set<std::string>>()}};
    // Both HTTP clients poll this one flag. The download thread's stopper sets it first, to break
    // off a running transfer, then sends an empty request to wake a worker that waits for work.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto keys = platform::rt::Thread::start(
        "quenk-net-keys", [keys = service.fetcher.keys, settings, stop] {
            auto http = HttpClient::build(settings.timeout, stop);
            auto fetched =
                http ? fetch_profile_keys(*http, settings)
                     : tl::expected<std::vector<std::shared_ptr<const PublicKey>>, HttpError>(
                           tl::unexpected(http.error()));
            if (!fetched && fetched.error().kind != HttpError::Kind::Stopped)
                print_line(stderr, texts::keys_failed, fetched.error().display());
            // Completes the set even after a failure, with no keys. Signatures then turn out
            // Invalid instead of staying Pending for good, and nobody waits in vain.
            keys->complete_with(fetched ? std::move(*fetched)
                                        : std::vector<std::shared_ptr<const PublicKey>>{});
        });
    if (keys)
        service.keys_thread =
            platform::rt::StoppableThread(std::move(*keys), [stop] { *stop = true; });
    else
        service.fetcher.keys->complete_with({});
    auto receiver = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
    auto downloads = platform::rt::Thread::start(
        "quenk-net-skins", [receiver, skin_dir = std::move(skin_dir), to_game = std::move(to_game),
                            settings, stop]() mutable {
            skin_download_worker(std::move(*receiver), std::move(skin_dir), std::move(to_game),
                                 HttpClient::build(settings.timeout, stop), stderr,
                                 settings.decode);
        });
    // A request that cannot be served is dropped unanswered.
    if (downloads)
        service.download_thread =
            platform::rt::StoppableThread(std::move(*downloads), [stop, tx = std::move(tx)] {
                *stop = true;
                (void)tx.send(std::string());
            });
    return service;
}

}  // namespace client_net
