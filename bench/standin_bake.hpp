#pragma once
// The stand-in client jar's block states and their bake, made once per
// benchmark binary; a benchmark without the jar is skipped with the reason.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/block_states.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace bench_standin {

struct Standin {
    std::vector<client::render::BlockStateDescription> states;
    std::shared_ptr<const client::render::BakedBlockModels> tables;
};

inline const Standin* standin(benchmark::State& state) {
    static const std::optional<Standin> baked = []() -> std::optional<Standin> {
        const std::filesystem::path jar = QUENK_STANDIN_JAR;
        if (!std::filesystem::exists(jar)) return std::nullopt;
        auto states = client::render::describe_block_states();
        auto tables = client::render::bake_block_models({{jar, {}, std::nullopt}, 8}, states);
        if (!tables) return std::nullopt;
        return Standin{std::move(states), std::make_shared<const client::render::BakedBlockModels>(
                                              std::move(*tables))};
    }();
    if (!baked) state.SkipWithError("the stand-in client jar is missing or does not bake");
    return baked ? &*baked : nullptr;
}

}  // namespace bench_standin
