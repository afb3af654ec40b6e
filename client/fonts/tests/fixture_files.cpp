#include "client/fonts/tests/fixture_files.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <fstream>
#include <sstream>

namespace client::fonts::testing {

void FakeLayers::put(std::string_view path, std::string_view bytes, std::size_t layer) {
    if (layers.size() <= layer) layers.resize(layer + 1);
    layers[layer].insert_or_assign(std::string(path), std::string(bytes));
}

tl::expected<std::optional<Bytes>, ResourceError> FakeLayers::read(std::string_view path) const {
    ++reads[std::string(path)];
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (const auto it = layer->find(path); it != layer->end())
            return std::optional<Bytes>(Bytes(it->second.begin(), it->second.end()));
    return std::optional<Bytes>();
}

tl::expected<std::vector<Bytes>, ResourceError> FakeLayers::read_every_layer(
    std::string_view path) const {
    ++reads[std::string(path)];
    std::vector<Bytes> out;
    for (const auto& layer : layers)
        if (const auto it = layer.find(path); it != layer.end())
            out.emplace_back(it->second.begin(), it->second.end());
    return out;
}

std::string png_of(std::uint32_t width, std::uint32_t height,
                   const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour) {
    std::string samples;
    samples.reserve(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            for (int shift : {24, 16, 8, 0})
                samples.push_back(static_cast<char>((c >> shift) & 0xFF));
        }
    return resources::testing::write_png(width, height, samples);
}

std::string test_ttf() {
    std::ifstream in(QUENK_TEST_TTF, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace client::fonts::testing
