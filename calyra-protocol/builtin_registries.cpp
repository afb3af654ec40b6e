/*
 * Builds the holder inside a function-local static, so C++ runs the lambda once even if threads
 * race on the first call.
 */
#include "calyra-protocol/builtin_registries.hpp"

#include "calyra-core/registry_holder.hpp"

#include <string_view>
#include <vector>

namespace calyra_protocol {

const calyra_core::RegistryHolder& builtin_registry_holder() {
    static const calyra_core::RegistryHolder holder = [] {
        calyra_core::RegistryHolder h;
        std::vector<calyra_core::RegistryDataEntry> entries;
        for (std::string_view kind :
             {"chat", "emote_command", "msg_command_incoming", "msg_command_outgoing",
              "say_command", "team_msg_command_incoming", "team_msg_command_outgoing"})
            entries.emplace_back(registries::Identifier(kind), nbt::NbtCompound{});
        // The entries are handed over by move, so all kinds must be in the vector before this
        // call.
        calyra_core::registry_holder_append(h, registries::Identifier("chat_type"),
                                            std::move(entries));
        return h;
    }();
    return holder;
}

}  // namespace calyra_protocol
