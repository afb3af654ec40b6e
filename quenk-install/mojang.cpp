#include "quenk-install/mojang.hpp"

#include "quenk-common/paths.hpp"
#include "quenk-common/retry.hpp"
#include "quenk-common/tasks.hpp"

#include "platform/base/try.hpp"

#include <fmt/format.h>

namespace quenk_install::mojang {

namespace fs = std::filesystem;
using quenk_common::DownloadJob;
using quenk_common::ProgressEvent;
using quenk_common::Stage;

rt::awaitable<tl::expected<VersionJson, LauncherError>> fetch_version_metadata(
    fs::path root, std::string version_list_url, const quenk_common::Downloader& downloader,
    std::string version, fs::path description_path) {
    const fs::path list_file = root / "meta" / "version_manifest_v2.json";
    DownloadJob list_job;
    list_job.url = version_list_url;
    list_job.path = list_file;
    list_job.max_size = kMaxDocument;
    const quenk_common::ByteProgress ignore;
    auto read_list = [list_file] { return read_version_list_file(list_file, "Sürüm listesi"); };
    // The list has no stated size, so a body cut short can arrive as a
    // complete download: one that does not read is fetched again, like a
    // failed download.
    std::optional<VersionList> list;
    for (std::uint32_t attempt = 0;; ++attempt) {
        CO_CHECK(co_await quenk_common::download_file(downloader, list_job, std::nullopt, ignore));
        auto read = co_await quenk_common::run_file_step(read_list);
        if (read) {
            list = std::move(*read);
            break;
        }
        if (attempt >= downloader.retries) co_return tl::unexpected(std::move(read).error());
        auto remove = [list_file] {
            std::error_code ec;
            fs::remove(list_file, ec);
        };
        co_await quenk_common::run_blocking(std::move(remove));
        co_await quenk_common::sleep_for(quenk_common::retry_delay(attempt + 1));
    }

    const VersionEntry* entry = nullptr;
    for (const auto& e : list->versions) {
        if (e.id == version) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        co_return tl::unexpected(
            LauncherError::message(quenk_common::Notice::VersionNotListed, version));
    }
    DownloadJob description_job;
    description_job.url = entry->url;
    description_job.path = description_path;
    description_job.digest = quenk_common::download::expected_sha1(entry->sha1);
    auto ensured = co_await quenk_common::ensure_file(downloader, description_job, true);
    if (!ensured) co_return tl::unexpected(std::move(ensured).error());

    auto read_description = [description_path] { return read_version_json_file(description_path); };
    co_return co_await quenk_common::run_file_step(std::move(read_description));
}

rt::awaitable<tl::expected<VersionJson, LauncherError>> with_metadata_deadline(
    rt::awaitable<tl::expected<VersionJson, LauncherError>> refresh, rt::Clock::duration limit) {
    auto result = co_await quenk_common::with_timeout(limit, std::move(refresh));
    if (!result)
        co_return tl::unexpected(LauncherError::message(quenk_common::Notice::MojangTimeout));
    co_return std::move(*result);
}

rt::awaitable<tl::expected<InstalledVersion, LauncherError>> install_game_version(
    const InstallContext& context, std::string version) {
    const fs::path dir = quenk_common::version_path(context.root, version);
    const fs::path description_file = dir / (version + ".json");

    auto read_saved = [description_file] { return read_cached_version_json(description_file); };
    auto saved_task = co_await quenk_common::run_blocking(std::move(read_saved));
    std::optional<VersionJson> saved = saved_task ? std::move(*saved_task) : std::nullopt;

    // A saved copy can stand in: one try of each request, within the deadline.
    quenk_common::Downloader downloader = context.downloader;
    if (saved) downloader.retries = 0;
    // Chosen before the co_await: GCC 12 mishandles temporaries inside it.
    rt::awaitable<tl::expected<VersionJson, LauncherError>> fetch =
        saved ? with_metadata_deadline(
                    fetch_version_metadata(context.root, context.addresses.version_list_url,
                                           downloader, version, description_file),
                    context.metadata_deadline)
              : fetch_version_metadata(context.root, context.addresses.version_list_url, downloader,
                                       version, description_file);
    auto fetched = co_await std::move(fetch);

    VersionJson description;
    if (fetched) {
        description = std::move(*fetched);
    } else if (saved) {
        context.progress.report(ProgressEvent::note(
            Stage::Game,
            fmt::format("Sürüm tanımı güncellenemedi, bilgisayardaki kopya kullanılıyor ({}).",
                        fetched.error().display())));
        description = std::move(*saved);
    } else {
        co_return tl::unexpected(std::move(fetched).error());
    }

    const fs::path jar = dir / (version + ".jar");
    const Artifact& client = description.downloads.client;
    DownloadJob job;
    job.url = client.url;
    job.path = jar;
    job.size = client.size;
    if (client.sha1) job.digest = quenk_common::download::expected_sha1(*client.sha1);
    std::vector<DownloadJob> jobs{std::move(job)};
    auto done = co_await quenk_common::download_all(std::move(jobs), context.downloader,
                                                    context.progress, Stage::Game, context.repair);
    if (!done) co_return tl::unexpected(std::move(done).error());
    co_return InstalledVersion{jar, std::move(description)};
}

}  // namespace quenk_install::mojang
