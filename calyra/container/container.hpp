#pragma once
// Containers for bots: open the one at a block and wait for its menu, read
// what it holds, click its slots and close it.

#include "calyra-core/position.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calyra_inventory {
class ItemStack;
struct ClickAction;
}  // namespace calyra_inventory

namespace calyra::container {

using calyra_core::BlockPos;
using platform::ecs::Entity;
using platform::ecs::World;

// Set while the bot waits for the container it opened.
struct WaitingForInventoryOpen {};

// Use the block at `pos` (as a right click on it) to open its container.
struct OpenContainerEvent {
    Entity entity;
    BlockPos pos;
};

bool waiting_for_container(const World& world, Entity client);
// The window id of the open container; none while only the player's own
// inventory is open.
std::optional<std::int32_t> open_container_id(const World& world, Entity client);
// The open container's own slots, without the player's inventory below them.
std::optional<std::vector<calyra_inventory::ItemStack>> container_contents(const World& world,
                                                                           Entity client);
// Clicks a slot of the open menu: the container's, else the player's.
void click(World& world, Entity client, const calyra_inventory::ClickAction& action);
// Closes the open container; nothing happens when none is open.
void close_container(World& world, Entity client);

class ContainerPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::container::ContainerPlugin"; }
};

}  // namespace calyra::container
