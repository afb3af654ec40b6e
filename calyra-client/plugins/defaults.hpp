#pragma once
// The session core's plugin group.

#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins {

// The session core's plugins in the order they are added; members are
// replaced or disabled by type before the group is added. Members that
// other parts of the client provide are added to this list where they are
// built.
class DefaultPlugins final : public platform::ecs::PluginGroup {
public:
    platform::ecs::PluginGroupBuilder build() override;
};

}  // namespace calyra_client::plugins
