#include "client/fonts/texture_registry.hpp"

#include "client/fonts/texts.hpp"
#include "client/gui/asset.hpp"
#include "client/gui/atlas.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/resources/image_fit.hpp"

#include <fmt/format.h>
#include <algorithm>

namespace client::fonts {

namespace {

using resources::ImageSize;

std::pair<std::string_view, std::string_view> split_id(std::string_view id) {
    const std::size_t colon = id.find(':');
    if (colon == std::string_view::npos) return {"minecraft", id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

struct Placement {
    std::uint16_t page;
    std::uint32_t x, y;
};

std::optional<Placement> place_on_pages(GuiTextureRegistry& registry, ImageSize size,
                                        bool new_page) {
    for (std::size_t i = 0;; ++i) {
        if (i == registry.pages.size()) {
            if (!new_page) return std::nullopt;
            registry.pages.emplace_back();
        }
        if (const auto at = registry.pages[i].packer.place(size.width, size.height))
            return Placement{static_cast<std::uint16_t>(std::min<std::size_t>(i, 0xFFFF)), at->x,
                             at->y};
    }
}

bool within_page(ImageSize s) {
    return s.width <= sprite_page_size && s.height <= sprite_page_size;
}

// Whether some page has room for `size`, placing nothing.
bool room_on_pages(const GuiTextureRegistry& registry, ImageSize size) {
    for (const SpritePage& page : registry.pages)
        if (platform::ShelfPacker(page.packer).place(size.width, size.height)) return true;
    return false;
}

// The sprite's slot: at its size (at most a page a side) on the first page
// with room, on a new page while they are below their bound, else at the
// largest size the rule keeps (its texels `texel_multiple` times the jar's
// image) that some page has room for.
std::pair<Placement, ImageSize> place(GuiTextureRegistry& registry, ImageSize size,
                                      std::optional<std::uint32_t> texel_multiple) {
    size = resources::kept_within_side(size, texel_multiple, sprite_page_size);
    const bool may_grow = registry.pages.size() < max_sprite_pages;
    if (const auto at = place_on_pages(registry, size, may_grow)) return {*at, size};
    const auto kept = resources::kept_size(size, texel_multiple,
                                           [&](ImageSize s) { return room_on_pages(registry, s); });
    // Pages as full as not to take one texel more stay full: a page more.
    if (!kept) return {*place_on_pages(registry, {1, 1}, true), {1, 1}};
    return {*place_on_pages(registry, *kept, false), *kept};
}

// A sprite's file as the worker read it: its size after the first frame's
// cut, and how many times the jar's image it is where its texels are the
// jar's scaled.
struct SpriteRead {
    ImageSize size;
    std::optional<std::uint32_t> texel_multiple;
};

const GuiSpriteInfo& place_sprite(GuiTextureRegistry& registry, const std::string& id,
                                  RgbaImage image, const SpriteShape* shape,
                                  std::optional<SpriteRead> read);

// Hands the load to the workers, or runs it here when there are none (its
// answer is then waiting).
void hand_over(GuiTextureRegistry& registry, const ResourceReader& reader,
               resources::ImageRequest request) {
    if (registry.loader != nullptr)
        registry.loader->load(std::move(request), registry.answers.to, reader);
    else
        resources::run_image_job(reader, {std::move(request), registry.answers.to});
}

bool loads_beside(const GuiTextureRegistry& registry) {
    return registry.loader != nullptr && registry.loader->has_workers();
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

std::optional<TextureSize> register_texture(GuiTextureRegistry& registry,
                                            const ResourceReader& reader, std::string_view id) {
    if (const auto it = registry.textures.find(id); it != registry.textures.end())
        return it->second;
    if (registry.loading.contains(id)) return std::nullopt;
    const auto [ns, path] = split_id(id);
    resources::ImageRequest request;
    request.path = fmt::format("assets/{}/{}", ns, path);
    request.memory_limit = resources::image_memory_limit;
    request.max_side = registry.max_texture_side;
    request.tag = registry.loaded_ids.size();
    registry.loaded_ids.emplace_back(id);
    registry.loading.emplace(id);
    hand_over(registry, reader, std::move(request));
    // Without workers the answer is already there.
    take_loaded_textures(registry);
    if (const auto it = registry.textures.find(id); it != registry.textures.end())
        return it->second;
    return std::nullopt;
}

bool take_loaded_textures(GuiTextureRegistry& registry) {
    bool any = false;
    while (std::optional<resources::LoadedImage> answer = registry.answers.answers.try_take()) {
        if (answer->tag >= registry.loaded_ids.size()) continue;
        const std::string& id = registry.loaded_ids[answer->tag];
        const bool loaded = answer->image != nullptr;
        // Moved out: the answer holds the only reference.
        RgbaImage image = loaded ? answer->take_image() : resources::missing_texture_image();
        if (answer->tag < registry.sprite_shapes.size() && registry.sprite_shapes[answer->tag]) {
            // Done with: the worker wrote it before the answer went.
            const std::shared_ptr<const SpriteShape> shape =
                std::move(registry.sprite_shapes[answer->tag]);
            std::optional<SpriteRead> read;
            if (loaded && answer->decoded_size)
                read = SpriteRead{*answer->decoded_size, answer->texel_multiple};
            place_sprite(registry, id, std::move(image), loaded ? shape.get() : nullptr, read);
            any = true;
            continue;
        }
        if (registry.loading.erase(id) == 0) continue;
        insert_texture_entry(registry, std::make_shared<const std::string>(id), std::move(image));
        any = true;
    }
    return any;
}

namespace {

std::string sprite_png(std::string_view id) {
    const auto [ns, path] = split_id(id);
    return fmt::format("assets/{}/textures/gui/sprites/{}.png", ns, path);
}

// Places the sprite's image (its first frame, as the worker kept it) and
// queues its pixels; `read` is the file's, where it was read.
const GuiSpriteInfo& place_sprite(GuiTextureRegistry& registry, const std::string& id,
                                  RgbaImage image, const SpriteShape* shape,
                                  std::optional<SpriteRead> read) {
    GuiSpriteInfo info;
    if (shape != nullptr) info.scaling = shape->scaling;
    // An empty image still takes a texel.
    const ImageSize held{std::max(image.width, 1u), std::max(image.height, 1u)};
    const SpriteRead file = read.value_or(SpriteRead{held, std::nullopt});
    const auto [at, size] =
        place(registry, held, resources::kept_multiple(file.size, file.texel_multiple, held));
    const std::uint32_t w = size.width, h = size.height;
    const float s = static_cast<float>(sprite_page_size);
    info.left = static_cast<float>(at.x) / s;
    info.right = static_cast<float>(at.x + w) / s;
    info.top = static_cast<float>(at.y) / s;
    info.bottom = static_cast<float>(at.y + h) / s;
    info.page = at.page;
    const bool empty = image.width == 0 || image.height == 0;
    if (empty) {
        image = RgbaImage{std::min(image.width, w), std::min(image.height, h), {}};
    } else if (size != held) {
        // Only when the pages are full to their bound.
        image = resources::shrink_image(image, size);
    }
    // Said where the screens lose texels, by its cause: the page's side,
    // which the worker fitted it to, or the pages full.
    const gui::SpriteFile sprite{file.size, file.texel_multiple,
                                 shape != nullptr ? shape->layout : held};
    if (read && !empty) registry.kept.push_back({sprite_png(id), sprite, size});
    const ImageSize shown = sprite.shown(registry.max_gui_scale);
    const bool pages_full = size != held;
    bool& said = pages_full ? registry.pages_full_said : registry.beyond_page_said;
    if (!empty && !said && sprite.loses_texels(size, registry.max_gui_scale)) {
        if (registry.warnings != nullptr)
            std::fprintf(
                registry.warnings, "%s\n",
                (pages_full
                     ? texts::gui_sprite_pages_full(id, file.size, shown, size, max_sprite_pages,
                                                    sprite_page_size)
                     : texts::gui_sprite_beyond_page(id, file.size, shown, size, sprite_page_size))
                    .c_str());
        said = true;
    }
    PendingUpload upload;
    upload.kind = PendingUpload::Kind::Sprite;
    upload.page = at.page;
    upload.x = at.x;
    upload.y = at.y;
    upload.image = std::move(image);
    registry.pending.push_back(std::move(upload));
    return registry.sprites.insert_or_assign(id, info).first->second;
}

// What the screens make of a sprite: the size they lay it out at, where
// known, and the window's largest GUI scale.
struct SpriteScreens {
    std::optional<ImageSize> layout;
    std::uint32_t scale = 1;
};

// What the worker does with a sprite after its first frame's cut: its
// metadata read and the image brought to what its screens show of it, by
// the rule, within a page.
void shape_sprite(RgbaImage& image, const resources::ImageOrigin& origin, const std::string& png,
                  const SpriteScreens& screens, SpriteShape& shape) {
    const std::string meta_path = png + ".mcmeta";
    if (auto bytes = origin.reader.read(meta_path); bytes && *bytes)
        if (auto scaling = gui::sprite_meta_from_bytes(meta_path, **bytes))
            shape.scaling = *scaling;
    if (image.width == 0 || image.height == 0) return;
    const ImageSize read{image.width, image.height};
    shape.layout = gui::layout_or_jar(screens.layout, read, origin.size_multiple);
    const gui::SpriteFile file{read, origin.texel_multiple, shape.layout};
    const ImageSize kept =
        gui::kept_sprite_size(read, origin.texel_multiple, file.shown(screens.scale), within_page)
            .value_or(ImageSize{1, 1});
    if (kept != read) image = resources::shrink_image(image, kept);
}

// One texel with nothing in it, the place of every sprite still loading.
const GuiSpriteInfo& clear_texel(GuiTextureRegistry& registry) {
    if (!registry.clear_texel) {
        const auto [at, size] = place(registry, {1, 1}, std::nullopt);
        const float s = static_cast<float>(sprite_page_size);
        GuiSpriteInfo info;
        info.left = static_cast<float>(at.x) / s;
        info.right = static_cast<float>(at.x + size.width) / s;
        info.top = static_cast<float>(at.y) / s;
        info.bottom = static_cast<float>(at.y + size.height) / s;
        info.page = at.page;
        PendingUpload upload;
        upload.kind = PendingUpload::Kind::Sprite;
        upload.page = at.page;
        upload.x = at.x;
        upload.y = at.y;
        upload.image = RgbaImage{1, 1, std::vector<std::uint8_t>(4, 0)};
        registry.pending.push_back(std::move(upload));
        registry.clear_texel = info;
    }
    return *registry.clear_texel;
}

}  // namespace

const GuiSpriteInfo& load_gui_sprite(GuiTextureRegistry& registry, const ResourceReader& reader,
                                     std::string_view sprite_id) {
    const std::string id = split_resource_id(sprite_id);
    if (const auto it = registry.sprites.find(id); it != registry.sprites.end()) return it->second;
    resources::ImageRequest request;
    request.path = sprite_png(id);
    request.first_frame = true;
    request.memory_limit = gui::sprite_memory_limit;
    request.tag = registry.loaded_ids.size();
    auto shape = std::make_shared<SpriteShape>();
    SpriteScreens screens;
    if (const auto [ns, path] = split_id(id); ns == "minecraft")
        screens.layout = gui::gui_sprite_layout(path);
    screens.scale = registry.max_gui_scale;
    request.shape = [shape, png = request.path, screens](RgbaImage& image,
                                                         const resources::ImageOrigin& origin) {
        shape_sprite(image, origin, png, screens, *shape);
    };
    registry.loaded_ids.push_back(id);
    registry.sprite_shapes.resize(registry.loaded_ids.size());
    registry.sprite_shapes.back() = std::move(shape);
    if (!loads_beside(registry)) {
        hand_over(registry, reader, std::move(request));
        take_loaded_textures(registry);
        if (const auto it = registry.sprites.find(id); it != registry.sprites.end())
            return it->second;
        return place_sprite(registry, id, resources::missing_texture_image(), nullptr, {});
    }
    const GuiSpriteInfo& loading = clear_texel(registry);
    hand_over(registry, reader, std::move(request));
    return registry.sprites.emplace(id, loading).first->second;
}

std::string texture_id_for_sprite(std::string_view atlas, std::string_view sprite) {
    const auto [ns, path] = split_id(sprite);
    const bool gui_atlas =
        atlas == "gui" || (atlas.size() >= 4 && atlas.substr(atlas.size() - 4) == ":gui");
    return fmt::format("{}:textures/{}{}.png", ns, gui_atlas ? "gui/sprites/" : "", path);
}

}  // namespace client::fonts
