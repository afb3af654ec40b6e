#include "client/fonts/texture_registry.hpp"

#include "client/gui/asset.hpp"
#include "client/resources/texture_meta.hpp"

#include <fmt/format.h>
#include <algorithm>

namespace client::fonts {

namespace {

std::pair<std::string_view, std::string_view> split_id(std::string_view id) {
    const std::size_t colon = id.find(':');
    if (colon == std::string_view::npos) return {"minecraft", id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

std::optional<RgbaImage> read_image(const ResourceReader& reader, const std::string& path) {
    auto bytes = reader.read(path);
    if (!bytes || !*bytes) return std::nullopt;
    auto image = gui::load_asset_image(path, **bytes);
    if (!image) return std::nullopt;
    return std::move(*image);
}

RgbaImage crop(const RgbaImage& image, std::uint32_t w, std::uint32_t h) {
    RgbaImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
        std::copy_n(&image.pixels[std::size_t{y} * image.width * 4], std::size_t{w} * 4,
                    &out.pixels[std::size_t{y} * w * 4]);
    return out;
}

std::uint32_t slot_side(std::uint32_t v) {
    return std::clamp<std::uint32_t>(v, 1, sprite_page_size);
}

struct Placement {
    std::uint16_t page;
    std::uint32_t x, y;
};

Placement place(GuiTextureRegistry& registry, std::uint32_t w, std::uint32_t h) {
    // Slots are at most a page on each side, so a new page always takes one.
    for (std::size_t i = 0;; ++i) {
        if (i == registry.pages.size()) registry.pages.emplace_back();
        if (const auto at = registry.pages[i].packer.place(w, h))
            return {static_cast<std::uint16_t>(std::min<std::size_t>(i, 0xFFFF)), at->x, at->y};
    }
}

}  // namespace

TextureSize insert_texture_entry(GuiTextureRegistry& registry,
                                 std::shared_ptr<const std::string> id, RgbaImage image) {
    const TextureSize size{image.width, image.height};
    registry.textures.insert_or_assign(*id, size);
    PendingUpload upload;
    upload.kind = PendingUpload::Kind::Texture;
    upload.id = std::move(id);
    upload.image = std::move(image);
    registry.pending.push_back(std::move(upload));
    return size;
}

TextureSize register_texture(GuiTextureRegistry& registry, const ResourceReader& reader,
                             std::string_view id) {
    if (const auto it = registry.textures.find(id); it != registry.textures.end())
        return it->second;
    const auto [ns, path] = split_id(id);
    std::optional<RgbaImage> image = read_image(reader, fmt::format("assets/{}/{}", ns, path));
    return insert_texture_entry(registry, std::make_shared<const std::string>(id),
                                image ? std::move(*image) : resources::missing_texture_image());
}

const GuiSpriteInfo& load_gui_sprite(GuiTextureRegistry& registry, const ResourceReader& reader,
                                     std::string_view sprite_id) {
    const std::string id = split_resource_id(sprite_id);
    if (const auto it = registry.sprites.find(id); it != registry.sprites.end()) return it->second;
    const auto [ns, path] = split_id(id);
    const std::string png = fmt::format("assets/{}/textures/gui/sprites/{}.png", ns, path);
    std::optional<RgbaImage> image = read_image(reader, png);
    GuiSpriteInfo info;
    if (!image) {
        image = resources::missing_texture_image();
    } else {
        const std::string meta_path = png + ".mcmeta";
        std::optional<resources::Bytes> meta;
        if (auto bytes = reader.read(meta_path); bytes && *bytes) meta = std::move(**bytes);
        if (meta) {
            resources::cut_first_frame(
                *image,
                std::string_view(reinterpret_cast<const char*>(meta->data()), meta->size()));
            if (auto scaling = gui::sprite_meta_from_bytes(meta_path, *meta))
                info.scaling = *scaling;
        }
    }
    const std::uint32_t w = slot_side(image->width), h = slot_side(image->height);
    const Placement at = place(registry, w, h);
    const float s = static_cast<float>(sprite_page_size);
    info.left = static_cast<float>(at.x) / s;
    info.right = static_cast<float>(at.x + w) / s;
    info.top = static_cast<float>(at.y) / s;
    info.bottom = static_cast<float>(at.y + h) / s;
    info.page = at.page;
    // The page is written only inside the slot: a larger image is cut to it.
    if (image->width > w || image->height > h)
        image = crop(*image, std::min(w, image->width), std::min(h, image->height));
    PendingUpload upload;
    upload.kind = PendingUpload::Kind::Sprite;
    upload.page = at.page;
    upload.x = at.x;
    upload.y = at.y;
    upload.image = std::move(*image);
    registry.pending.push_back(std::move(upload));
    return registry.sprites.emplace(id, info).first->second;
}

std::string texture_id_for_sprite(std::string_view atlas, std::string_view sprite) {
    const auto [ns, path] = split_id(sprite);
    const bool gui_atlas =
        atlas == "gui" || (atlas.size() >= 4 && atlas.substr(atlas.size() - 4) == ":gui");
    return fmt::format("{}:textures/{}{}.png", ns, gui_atlas ? "gui/sprites/" : "", path);
}

}  // namespace client::fonts
