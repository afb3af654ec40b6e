#pragma once
// The texture a GUI or world-text quad samples, and the order of texture
// keys by which draw items are sorted so that items of one texture fall into
// one batch.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace client::gui {

class TextureKey {
public:
    enum class Kind : std::uint16_t {
        FontPage = 0,   // a page of the font glyph atlas
        GuiPage = 1,    // a numbered texture of the GUI texture set
        Named = 2,      // a texture of the registry by its id (a skin, a sprite)
        ItemIcons = 3,  // the item-icon texture
        None = 0xFFFF,  // untextured
    };

    TextureKey() = default;
    static TextureKey font_page(std::uint16_t page) { return {Kind::FontPage, page}; }
    static TextureKey gui_page(std::uint16_t number) { return {Kind::GuiPage, number}; }
    static TextureKey named(std::string name) {
        TextureKey key{Kind::Named, 0};
        key.name_ = std::make_shared<const std::string>(std::move(name));
        return key;
    }
    static TextureKey named(std::shared_ptr<const std::string> name) {
        TextureKey key{Kind::Named, 0};
        key.name_ = std::move(name);
        return key;
    }
    static TextureKey item_icons() { return {Kind::ItemIcons, 0}; }

    Kind kind() const { return kind_; }
    bool textured() const { return kind_ != Kind::None; }
    std::uint16_t number() const { return number_; }
    std::string_view name() const { return name_ ? std::string_view(*name_) : std::string_view(); }
    const std::shared_ptr<const std::string>& shared_name() const { return name_; }

    // Same kind, and the same page or number, or the same name's bytes.
    friend bool operator==(const TextureKey& a, const TextureKey& b) {
        if (a.kind_ != b.kind_) return false;
        switch (a.kind_) {
            case Kind::FontPage:
            case Kind::GuiPage:
                return a.number_ == b.number_;
            case Kind::Named:
                return a.name() == b.name();
            default:
                return true;
        }
    }

private:
    TextureKey(Kind kind, std::uint16_t number) : kind_(kind), number_(number) {}
    Kind kind_ = Kind::None;
    std::uint16_t number_ = 0;
    std::shared_ptr<const std::string> name_;
};

struct LayoutKeyOrder {
    std::uint8_t rank = 0;
    std::uint64_t value = 0;
    auto operator<=>(const LayoutKeyOrder&) const = default;
};

// Font pages rank 0, GUI textures 1, the item icons 2, named textures 3 by
// the SipHash-1-3 (keys 0) of the name's bytes and one 0xFF byte; nothing
// for an untextured key, which orders before every other.
std::optional<LayoutKeyOrder> hash_layout_key(const TextureKey& key);
// The sort order: untextured first, then by rank and value.
bool texture_key_less(const TextureKey& a, const TextureKey& b);

}  // namespace client::gui
