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
    // The jar's copies of the paths whose `files` come from a pack.
    std::map<std::string, std::string, std::less<>> jar;

    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        return bytes_of(files, path);
    }
    bool from_pack(std::string_view path) const override { return jar.contains(path); }
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read_jar(
        std::string_view path) const override {
        return from_pack(path) ? bytes_of(jar, path) : read(path);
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

private:
    static std::optional<resources::Bytes> bytes_of(
        const std::map<std::string, std::string, std::less<>>& in, std::string_view path) {
        const auto it = in.find(path);
        if (it == in.end()) return std::nullopt;
        return resources::testing::to_bytes(it->second);
    }
};

}  // namespace client::render::testing
