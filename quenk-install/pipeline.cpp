#include "quenk-install/pipeline.hpp"

#include "quenk-install/mojang.hpp"

#include "quenk-common/http.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/username.hpp"

namespace quenk_install {

namespace fs = std::filesystem;
namespace rt = platform::rt;
using quenk_common::LauncherError;

rt::awaitable<tl::expected<LaunchedGame, LauncherError>> prepare_and_launch(
    fs::path root, ContentSelection content, PlayRequest request,
    quenk_common::ProgressSink& progress, PipelineOptions options) {
    if (auto valid = quenk_common::validate_username(request.player_name); !valid) {
        co_return tl::unexpected(std::move(valid).error());
    }
    auto client = quenk_common::build_http_client();
    if (!client) co_return tl::unexpected(std::move(client).error());
    quenk_common::Downloader downloader{std::move(*client), 16, 3};

    std::error_code ec;
    fs::path absolute = root.empty() ? fs::path() : fs::absolute(root, ec);
    if (root.empty() || ec) {
        co_return tl::unexpected(
            LauncherError::file(root, ec ? ec : std::make_error_code(std::errc::invalid_argument)));
    }
    auto version = quenk_common::check_path_name(content.minecraft, "İçerik listesi");
    if (!version) co_return tl::unexpected(std::move(version).error());

    InstallContext context{absolute,          downloader,     progress,
                           options.addresses, request.repair, options.metadata_deadline};
    auto game = co_await mojang::install_game_version(context, *version);
    if (!game) co_return tl::unexpected(std::move(game).error());
    auto store = co_await mojang::install_assets(context, game->description);
    if (!store) co_return tl::unexpected(std::move(store).error());
    GameFiles files{game->client_jar, *store};

    auto pack = co_await quenk_content::pack::ensure_texture_pack(root, content.pack, downloader,
                                                                  progress, request.repair);
    if (!pack) co_return tl::unexpected(std::move(pack).error());
    std::optional<fs::path> pack_path;
    if (*pack) pack_path = (*pack)->path;

    co_return co_await quenk_launch::launch_client(root, content.server_address, std::move(request),
                                                   std::move(files), std::move(pack_path), progress,
                                                   options.launch);
}

}  // namespace quenk_install
