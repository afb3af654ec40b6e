/*
 * Reduces a texture key to a rank and a value and compares keys by that pair, so a sort puts equal
 * textures side by side.
 */
#include "client/gui/texture_key.hpp"

#include "registries/siphash.hpp"

namespace client::gui {

std::optional<LayoutKeyOrder> hash_layout_key(const TextureKey& key) {
    switch (key.kind()) {
        case TextureKey::Kind::FontPage:
            return LayoutKeyOrder{0, key.number()};
        case TextureKey::Kind::GuiPage:
            return LayoutKeyOrder{1, key.number()};
        case TextureKey::Kind::ItemIcons:
            return LayoutKeyOrder{2, 0};
        // The order of names follows their hashes, not the alphabet.
        case TextureKey::Kind::Named: {
            registries::SipHasher<1, 3> hasher(0, 0);
            hasher.write(key.name());
            hasher.write_u8(0xFF);
            return LayoutKeyOrder{3, hasher.finish()};
        }
        case TextureKey::Kind::None:
            break;
    }
    return std::nullopt;
}

bool texture_key_less(const TextureKey& a, const TextureKey& b) {
    const auto ka = hash_layout_key(a);
    const auto kb = hash_layout_key(b);
    // Testing b first makes two untextured keys compare as not less, which the strict weak
    // ordering of a sort requires.
    if (!kb) return false;
    if (!ka) return true;
    return *ka < *kb;
}

}  // namespace client::gui
