// Reads arbitrary bytes as a packet's optional compound of block-entity data
// and builds the record of every kind that has a look of its own: whatever
// the data, each record keeps its fixed shape.
#include "client-net/relay/block_entities.hpp"
#include "client-net/text/block_entity.hpp"
#include "nbt/read.hpp"

#include <array>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    calyra_buf::Cursor c(data, size);
    auto read = nbt::read_network_nbt(c);
    if (!read) return 0;
    const auto tree = client_net::relay::block_entity_data(*read);
    static const std::array<std::string, 8> kinds{
        "minecraft:sign",     "minecraft:hanging_sign",  "minecraft:skull",
        "minecraft:banner",   "minecraft:decorated_pot", "minecraft:shelf",
        "minecraft:campfire", "minecraft:chest"};
    namespace look = client_net::block_entity_look;
    for (const std::string& kind : kinds) {
        const auto record =
            client_net::relay::make_block_entity_record(0, 0, 0, kind, tree, std::nullopt);
        if (record.kind != kind) std::abort();
        if (const auto* sign = std::get_if<look::Sign>(&record.look);
            sign && (!sign->front || !sign->back))
            std::abort();
        if (const auto* holder = std::get_if<look::ItemHolder>(&record.look))
            if (holder->slots.size() != (kind == "minecraft:shelf" ? 3u : 4u)) std::abort();
        if (const auto* pot = std::get_if<look::DecoratedPot>(&record.look))
            for (const std::string& sherd : pot->sherds)
                if (sherd.empty()) std::abort();
    }
    return 0;
}
