#pragma once
// Answers a server's resource-pack offers as accepted and loaded, in the
// configuration and the play state, without fetching the pack.

#include "platform/ecs/ecs.hpp"

#include <string>

namespace calyra::accept_resource_packs {

class AcceptResourcePacksPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override {
        return "calyra::accept_resource_packs::AcceptResourcePacksPlugin";
    }
};

}  // namespace calyra::accept_resource_packs
