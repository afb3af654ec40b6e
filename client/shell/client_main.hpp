#pragma once
// The client program's entry: start-up, the network side, the event loop
// and the exit code.

#include "client-net/messages.hpp"
#include "client/render/blocks/block_bake.hpp"
#include "client/shell/startup.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace client::shell {

// Every block state's models from the jar and the packs, with the bake's
// warnings printed; fails on a jar that cannot be read. A pack that cannot
// be used at all is left out of `config` with a warning.
tl::expected<std::shared_ptr<render::BakedBlockModels>, ClientError> bake_client_models(
    ClientConfig& config, std::FILE* err);

// 0 after a normal end, 1 after a fatal error, 2 (or 0 for help and
// version) from the command line.
int client_main(const std::vector<std::string>& args);

}  // namespace client::shell
