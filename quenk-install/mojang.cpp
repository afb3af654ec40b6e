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

namespace {

// Reads the downloaded version list; one that does not read is removed when
// `discard` says another try follows.
rt::awaitable<tl::expected<VersionList, LauncherError>> read_list_step(const fs::path& list_file,
                                                                       bool discard) {
    auto read = [list_file, discard] {
        auto list = read_version_list_file(list_file, "Sürüm listesi");
        if (!list && discard) {
            std::error_code ec;
            fs::remove(list_file, ec);
        }
        return list;
    };
    return quenk_common::run_file_step(std::move(read));
}

}  // namespace

rt::awaitable<tl::expected<VersionJson, LauncherError>> fetch_version_metadata(
    fs::path root, std::string version_list_url, const quenk_common::Downloader& downloader,
    std::string version, fs::path description_path) {
    const fs::path list_file = root / "meta" / "version_manifest_v2.json";
    DownloadJob list_job;
    list_job.url = version_list_url;
    list_job.path = list_file;
    list_job.max_size = kMaxDocument;
    const quenk_common::ByteProgress ignore;
    // The list has no stated size, so a body cut short can arrive as a
    // complete download: one that does not read is removed and fetched
    // again, like a failed download, while tries are left.
    std::optional<VersionList> list;
    for (std::uint32_t attempt = 0;; ++attempt) {
        CO_CHECK(co_await quenk_common::download_file(downloader, list_job, std::nullopt, ignore));
        auto read = co_await read_list_step(list_file, attempt < downloader.retries);
        if (read) {
            list = std::move(*read);
            break;
        }
        if (attempt >= downloader.retries) co_return tl::unexpected(std::move(read).error());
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

namespace {

using MetadataResult = tl::expected<VersionJson, LauncherError>;

// Leaves the refresh's outcome in `out`, so that the deadline's race needs
// no result of its own. (Its value says nothing.)
rt::awaitable<bool> refresh_into(rt::awaitable<MetadataResult> refresh,
                                 std::shared_ptr<MetadataResult> out) {
    *out = co_await std::move(refresh);
    co_return true;
}

}  // namespace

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
    // A refresh still running at the deadline is dropped and ends with
    // Message "Mojang zamanında yanıt vermedi".
    auto fetched = std::make_shared<MetadataResult>(
        tl::unexpected(LauncherError::message(quenk_common::Notice::MojangTimeout)));
    // Named, not built inside the co_await: GCC 12 mishandles temporaries there.
    rt::awaitable<bool> refresh =
        refresh_into(fetch_version_metadata(context.root, context.addresses.version_list_url,
                                            downloader, version, description_file),
                     fetched);
    rt::awaitable<bool> waiting =
        saved ? quenk_common::finish_within(context.metadata_deadline, std::move(refresh))
              : std::move(refresh);
    co_await std::move(waiting);

    VersionJson description;
    if (*fetched) {
        description = std::move(**fetched);
    } else if (saved) {
        context.progress.report(ProgressEvent::note(
            Stage::Game,
            fmt::format("Sürüm tanımı güncellenemedi, bilgisayardaki kopya kullanılıyor ({}).",
                        fetched->error().display())));
        description = std::move(*saved);
    } else {
        co_return tl::unexpected(std::move(*fetched).error());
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
