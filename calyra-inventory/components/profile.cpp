#include "calyra-inventory/components/profile.hpp"

namespace calyra_inventory {

namespace {

void add_properties(PairList& pairs, const GameProfileProperties& p) {
    ElementList list(p.size());
    for (const auto& [name, value] : p) {
        PairList property;
        property.add(string_hash("name"), string_hash(name));
        property.add(string_hash("value"), string_hash(value.value));
        if (value.signature) property.add(string_hash("signature"), string_hash(*value.signature));
        list.add(*hash_fresh([&](ComponentHasher& ph) { property.finish(ph); }));
    }
    pairs.add(string_hash("properties"),
              *hash_fresh([&](ComponentHasher& lh) { list.finish(lh); }));
}

std::uint32_t uuid_hash(const calyra_buf::Uuid& u) {
    return *hash_fresh([&](ComponentHasher& h) { calyra_core::component_hash_uuid_string(h, u); });
}

void add_texture(PairList& pairs, std::string_view key,
                 const std::optional<calyra_core::ResourceTexture>& texture) {
    if (!texture) return;
    pairs.add(string_hash(key), *hash_fresh([&](ComponentHasher& h) {
                  calyra_core::component_hash_identifier(h, texture->id);
              }));
}

}  // namespace

namespace form {

HashResult Profile::hash(ComponentHasher& h, const HashContext&, const ResolvableProfile& v) {
    calyra_core::require_fresh(h);
    PairList pairs;
    if (const auto* g = std::get_if<GameProfile>(v.unpack.get())) {
        pairs.add(string_hash("id"), uuid_hash(g->uuid));
        pairs.add(string_hash("name"), string_hash(g->name));
        if (!g->properties->empty()) add_properties(pairs, *g->properties);
    } else {
        const auto& partial = std::get<PartialProfile>(*v.unpack);
        if (partial.name) pairs.add(string_hash("name"), string_hash(*partial.name));
        if (partial.id) pairs.add(string_hash("id"), uuid_hash(*partial.id));
        if (!partial.properties.empty()) add_properties(pairs, partial.properties);
    }
    const PlayerSkinPatch& skin = *v.skin_patch;
    add_texture(pairs, "texture", skin.body);
    add_texture(pairs, "cape", skin.cape);
    add_texture(pairs, "elytra", skin.elytra);
    if (skin.model)
        pairs.add(string_hash("model"), string_hash(calyra_core::skin_model_name(*skin.model)));
    pairs.finish(h);
    return {};
}

}  // namespace form

}  // namespace calyra_inventory
