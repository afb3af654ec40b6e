#pragma once
// The client's brand, announced as each login ends.

#include "calyra-client/plugins/base.hpp"

#include <string>
#include <utility>

namespace calyra_client::plugins::brand {
// Announces the client's brand on "minecraft:brand" as each login ends.
class BrandPlugin final : public platform::ecs::Plugin {
public:
    explicit BrandPlugin(std::string name = "vanilla") : brand(std::move(name)) {}
    void build(App& app) override;
    std::string brand;
};
// The brand a store's BrandPlugin announces.
struct Brand {
    std::string value;
};
}  // namespace calyra_client::plugins::brand
