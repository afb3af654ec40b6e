// The assets stage: the asset index the version description names, and
// its objects.
#include "quenk-install/mojang.hpp"

#include "quenk-common/paths.hpp"
#include "quenk-common/tasks.hpp"

#include <fmt/format.h>

namespace quenk_install::mojang {

namespace fs = std::filesystem;
using quenk_common::DownloadJob;
using quenk_common::Stage;

rt::awaitable<tl::expected<fs::path, LauncherError>> install_assets(
    const InstallContext& context, const VersionJson& description) {
    const AssetIndexRef& ref = description.assetIndex;
    auto id = quenk_common::check_path_name(ref.id, "Sürüm tanımı");
    if (!id) co_return tl::unexpected(std::move(id).error());
    const fs::path store = context.root / "assets";
    const fs::path index_file = store / "indexes" / (*id + ".json");

    DownloadJob job;
    job.url = ref.url;
    job.path = index_file;
    job.size = ref.size;
    if (ref.sha1) job.digest = quenk_common::download::expected_sha1(*ref.sha1);
    auto fresh = co_await quenk_common::ensure_file(context.downloader, job, context.repair);
    if (!fresh) co_return tl::unexpected(std::move(fresh).error());

    auto read = [index_file] { return read_asset_index_file(index_file, "Asset listesi"); };
    auto index = co_await quenk_common::run_file_step(read);
    if (!index && !*fresh) {
        // The file on disk was kept and is bad: fetch it once more, unchecked.
        const quenk_common::ByteProgress ignore;
        auto again =
            co_await quenk_common::download_file(context.downloader, job, std::nullopt, ignore);
        if (!again) co_return tl::unexpected(std::move(again).error());
        index = co_await quenk_common::run_file_step(read);
    }
    if (!index) {
        auto remove = [index_file] {
            std::error_code ec;
            fs::remove(index_file, ec);
        };
        (void)co_await quenk_common::run_blocking(std::move(remove));
        co_return tl::unexpected(std::move(index).error());
    }

    const fs::path objects = store / "objects";
    std::vector<DownloadJob> jobs;
    jobs.reserve(index->objects.size());
    for (const auto& [name, object] : index->objects) {
        std::string h = quenk_common::ascii_lower(object.hash);
        if (!quenk_common::is_lower_hex(h, 40)) {
            co_return tl::unexpected(
                LauncherError::read("Asset listesi", fmt::format("{}: geçersiz hash", name)));
        }
        DownloadJob o;
        o.url = quenk_common::asset_object_url(context.addresses.asset_object_base, h);
        o.path = objects / h.substr(0, 2) / h;
        o.size = object.size;
        o.digest = quenk_common::ExpectedDigest{h, quenk_common::HashAlgorithm::Sha1};
        jobs.push_back(std::move(o));
    }
    auto done = co_await quenk_common::download_all(
        std::move(jobs), context.downloader, context.progress, Stage::Assets, context.repair);
    if (!done) co_return tl::unexpected(std::move(done).error());
    co_return store;
}

}  // namespace quenk_install::mojang
