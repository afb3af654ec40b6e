#pragma once
// Asset ids to resource paths, image files to pixels, and the reader the
// GUI reads its files through, which also tells whether a file came from a
// texture pack or from the client jar.

#include "client/gui/gui_error.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

using Bytes = std::vector<std::uint8_t>;
using DecodedImage = resources::RgbaImage;

// Images from the game's files may take this much memory once decoded; a
// larger one is refused from its header, before anything is allocated.
inline constexpr std::uint64_t image_memory_limit = 64ull << 20;

struct GuiFile {
    Bytes bytes;
    bool from_pack = false;  // a texture pack's file rather than the client jar's
};

// Full resource path to the file's bytes; nothing when no layer holds it.
class GuiResources {
public:
    virtual ~GuiResources() = default;
    [[nodiscard]] virtual tl::expected<std::optional<GuiFile>, resources::ResourceError> read(
        std::string_view path) const = 0;
};

// The resource layers as GUI files: a file of any pack layer (or its
// overlays) is a pack's.
class LayerGuiResources final : public GuiResources {
public:
    explicit LayerGuiResources(const resources::ResourceLayers& layers) : layers_(layers) {}
    tl::expected<std::optional<GuiFile>, resources::ResourceError> read(
        std::string_view path) const override;

private:
    const resources::ResourceLayers& layers_;
};

// The files as the client jar (and the asset store below it) hold them,
// whatever the packs hold: what a pack's broken file falls back to.
class JarGuiResources final : public GuiResources {
public:
    explicit JarGuiResources(const resources::ResourceLayers& layers) : layers_(layers) {}
    tl::expected<std::optional<GuiFile>, resources::ResourceError> read(
        std::string_view path) const override;

private:
    const resources::ResourceLayers& layers_;
};

// "assets/{namespace}/{dir}/{path}{ext}": the namespace is the id before its
// first colon ("minecraft" without one); later colons stay in the path.
std::string asset_path(std::string_view id, std::string_view dir, std::string_view ext);

[[nodiscard]] tl::expected<DecodedImage, GuiError> read_asset_image(const GuiResources& reader,
                                                                    std::string_view path);
// Decodes file bytes as PNG (whatever the path's extension) to 8-bit RGBA;
// the path only names the file in the error.
[[nodiscard]] tl::expected<DecodedImage, GuiError> load_asset_image(
    std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace client::gui
