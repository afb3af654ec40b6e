#pragma once
// Particle files held in memory by path, each sprite's load run at once on
// the caller's thread with the road's own request, as a worker runs it.

#include "client/render/particles/particles.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <fmt/format.h>

#include <map>
#include <string>
#include <string_view>

namespace client::render::testing {

class SpriteFiles final : public ParticleResources {
public:
    std::map<std::string, std::string, std::less<>> files;

    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return resources::testing::to_bytes(it->second);
    }
    // "minecraft:particle/flame" is assets/minecraft/textures/particle/flame.png.
    void load_texture(std::string_view name, resources::ImageRequest request,
                      platform::rt::Sender<resources::LoadedImage> answer) const override {
        request.path =
            fmt::format("assets/minecraft/textures/{}.png", name.substr(name.find(':') + 1));
        (void)answer.send(resources::load_image(*this, request));
    }
    std::optional<std::string> item_texture(const client_net::ItemView&,
                                            std::uint32_t) const override {
        return std::nullopt;
    }
};

}  // namespace client::render::testing
