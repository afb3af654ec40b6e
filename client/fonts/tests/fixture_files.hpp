#pragma once
// Resource layers in memory for the tests (the client jar first, then the
// packs), and small images drawn cell by cell.

#include "client/fonts/font_store.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace client::fonts::testing {

using Bytes = std::vector<std::uint8_t>;
using ResourceError = resources::ResourceError;

struct FakeLayers final : ResourceReader {
    std::vector<std::map<std::string, std::string, std::less<>>> layers{1};
    mutable std::map<std::string, int, std::less<>> reads;  // reads per path

    // Into layer `layer` (0 the jar), growing the stack as needed.
    void put(std::string_view path, std::string_view bytes, std::size_t layer = 0);

    tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const override;
    tl::expected<std::vector<Bytes>, ResourceError> read_every_layer(
        std::string_view path) const override;
    std::vector<std::string> namespaces() const override { return {"minecraft"}; }
};

// An RGBA PNG whose pixel (x, y) is `colour(x, y)` as 0xRRGGBBAA.
std::string png_of(std::uint32_t width, std::uint32_t height,
                   const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour);

// The bytes of the TrueType font the tests use.
std::string test_ttf();

}  // namespace client::fonts::testing
