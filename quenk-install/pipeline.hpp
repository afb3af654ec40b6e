#pragma once
// The install pipeline: everything between the player pressing play and the
// game client running. Checks the name, builds the run's HTTP client and
// downloader, then runs the stages game, assets, pack and launch in order;
// the first error ends it. Files earlier stages put in place stay, and so do
// part files of interrupted downloads, which the next play resumes.

#include "quenk-content/pack.hpp"
#include "quenk-install/records.hpp"

#include "platform/rt/threaded.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quenk_install {

// What the pipeline reads of the content list: its game version
// (`minecraft`), the server's address and the texture pack, if any.
struct ContentSelection {
    std::string minecraft;
    std::string server_address;
    std::optional<quenk_content::pack::PackRef> pack;
};

struct PipelineOptions {
    ServiceAddresses addresses = ServiceAddresses::built_in();
    std::chrono::milliseconds metadata_deadline{10'000};
    quenk_launch::LaunchOptions launch{};
};

platform::rt::awaitable<tl::expected<LaunchedGame, quenk_common::LauncherError>> prepare_and_launch(
    std::filesystem::path root, ContentSelection content, PlayRequest request,
    quenk_common::ProgressSink& progress, PipelineOptions options = {});

}  // namespace quenk_install
