#include "app/shell/icon.hpp"

#include "platform/base/png_signature.hpp"

#include <algorithm>

namespace app_shell {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<IconImage> read_icon_group(std::span<const std::uint8_t> ico) {
    std::vector<IconImage> out;
    if (ico.size() < 6 || ico[0] != 0 || ico[1] != 0 || ico[2] != 1 || ico[3] != 0) return out;
    const std::size_t count = std::size_t(ico[4]) | std::size_t(ico[5]) << 8;
    if (count > (ico.size() - 6) / 16) return out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = ico.data() + 6 + 16 * i;
        const unsigned size = entry[0] == 0 ? 256 : entry[0];
        const std::uint32_t length = le32(entry + 8), offset = le32(entry + 12);
        if (offset > ico.size() || length > ico.size() - offset) continue;
        const std::span<const std::uint8_t> data = ico.subspan(offset, length);
        if (!platform::has_png_signature(data)) continue;
        out.push_back({size, std::vector<std::uint8_t>(data.begin(), data.end())});
    }
    return out;
}

const IconImage* pick_icon(const std::vector<IconImage>& group, int large_icon_size) {
    if (group.empty()) return nullptr;
    const unsigned want = large_icon_size < 1 ? 32u : static_cast<unsigned>(large_icon_size);
    const IconImage* best = nullptr;
    for (const IconImage& image : group) {
        if (image.size == want) return &image;
        if (image.size > want && (!best || best->size < want || image.size < best->size))
            best = &image;
    }
    if (best && best->size > want) return best;
    return &*std::max_element(
        group.begin(), group.end(),
        [](const IconImage& a, const IconImage& b) { return a.size < b.size; });
}

}  // namespace app_shell
