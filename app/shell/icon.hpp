#pragma once
// The program's application icon: an icon group of PNG images, compiled in.

#include <cstdint>
#include <span>
#include <vector>

namespace app_shell {

struct IconImage {
    unsigned size = 0;  // square, in pixels
    std::vector<std::uint8_t> png;
};

// The images of an .ico file whose entries hold PNG data. Entries that run
// past the file or are not PNG are skipped.
std::vector<IconImage> read_icon_group(std::span<const std::uint8_t> ico);

// The image of the system's large-icon size (32 when it reports less than
// 1): the exact size when present, else the smallest larger one, else the
// largest. Empty when the group has none.
const IconImage* pick_icon(const std::vector<IconImage>& group, int large_icon_size);

// The icon group compiled into the program.
std::vector<IconImage> application_icon();

}  // namespace app_shell
