/*
 * Formats one frame's DebugOverlayInfo into the left and right text columns. Each column is
 * written through a Lines object that overwrites the caller's strings from index 0 and trims the
 * leftovers when it is destroyed. The vectors should therefore be the same ones from frame to
 * frame, and they are complete only once debug_overlay_text has returned. The small helpers turn
 * angles, byte counts and positions into the numbers shown.
 */
#include "client/shell/debug_overlay.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace client::shell {
namespace {

// Writes the next line over the old text of that index, so a steady frame
// reuses every string's storage.
class Lines {
public:
    explicit Lines(std::vector<std::string>& lines) : lines_(lines) {}
    // Drops what an earlier, longer frame left behind, such as the lines after the last one
    // written now.
    ~Lines() { lines_.resize(next_); }

    template <class... Args>
    void add(fmt::format_string<Args...> format, Args&&... args) {
        std::string& line = slot();
        fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
    }
    void blank() { slot(); }

private:
    // The vector grows only when the frame has more lines than it holds. The returned line is
    // empty but may keep its old capacity; the reference is good until the next call, which can
    // reallocate the vector.
    std::string& slot() {
        if (next_ == lines_.size()) lines_.emplace_back();
        std::string& line = lines_[next_++];
        line.clear();
        return line;
    }
    std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// Brings an angle into -180 up to but not including 180: 270 gives 450, then 90, then -90. fmod
// keeps the sign of its input, hence the correction: -190 gives -10, then 350, then 170.
float wrap_degrees(float a) {
    float r = std::fmod(a + 180.0f, 360.0f);
    if (r < 0) r += 360.0f;
    return r - 180.0f;
}

// Rounds up, so 1 byte shows as 1 MB and 1048577 bytes as 2. Adding after the division avoids the
// overflow that adding mb - 1 first could cause.
std::uint64_t megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t mb = 1048576;
    return bytes / mb + (bytes % mb != 0 ? 1 : 0);
}

}  // namespace

std::int64_t block_coordinate(double v) {
    if (std::isnan(v)) return 0;
    const double f = std::floor(v);
    // Casting a double outside the 64-bit range is undefined, so both ends are caught first. The
    // bounds are 2^63 and -2^63: the first no longer fits, hence `>=`, while the second is itself
    // valid, hence `<`.
    if (f >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (f < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(f);
}

void debug_overlay_text(const DebugOverlayInfo& info, std::vector<std::string>& left_lines,
                        std::vector<std::string>& right_lines) {
    {
        Lines left(left_lines);
        left.add("QUENK istemci 0.1.0 (deneme)");
        left.add("{:.0f} fps, en uzun kare {:.1f} ms", info.fps, info.longest_frame_ms);
        left.blank();
        if (const auto& p = info.position) {
            left.add("XYZ: {:.3f} / {:.5f} / {:.3f}", p->x, p->y, p->z);
            const std::int64_t bx = block_coordinate(p->x), by = block_coordinate(p->y),
                               bz = block_coordinate(p->z);
            left.add("Blok: {} {} {}", bx, by, bz);
            // The shift rounds down and the mask stays within 0 to 15 for negative blocks too: x =
            // -0.5 is block -1, chunk -1, inside 15. Block 37 is chunk 2, inside 5.
            left.add("Chunk: {} {} {} [içinde {} {} {}]", bx >> 4, by >> 4, bz >> 4, bx & 15,
                     by & 15, bz & 15);
        } else {
            left.add("XYZ: dünyaya girilmedi");
        }
        static constexpr const char* facing[4][2] = {
            {"güney", "+Z"}, {"batı", "\u2212X"}, {"kuzey", "\u2212Z"}, {"doğu", "+X"}};
        // Rounds yaw to the nearest quarter turn, with 0 as south. Yaw 100 gives 1, west; yaw -90
        // gives -1, which becomes 3, east. A yaw that is not finite falls back to 0, since casting
        // it to int would be undefined.
        const float quarter = std::floor(info.yaw / 90.0f + 0.5f);
        int index = std::isfinite(quarter) ? static_cast<int>(std::fmod(quarter, 4.0f)) : 0;
        if (index < 0) index += 4;
        left.add("Yön: {} ({} yönüne) ({:.1f} / {:.1f})", facing[index][0], facing[index][1],
                 wrap_degrees(info.yaw), wrap_degrees(info.pitch));
        left.blank();
        left.add("Bölüm: {} / {} görünür", info.visible_sections, info.sections);
        left.add("Çizim çağrısı: {}, dörtgen: {}", info.draw_calls, info.quads);
        left.add("Chunk: {} yüklü, {} bölüm örülüyor, görüş {}", info.loaded_chunks,
                 info.sections_meshing, info.render_distance);
        left.add("Oyuncu modeli: {}", info.player_models);
        left.blank();
        left.add("Can: {:.1f} / 20, açlık: {}", info.health, info.food);
        // Slots count from 0 in the data and from 1 on screen.
        const int n = info.selected_slot + 1;
        if (!info.held_item) {
            left.add("El ({}): boş", n);
        } else {
            const auto& item = *info.held_item;
            const std::string& name = item.custom_name ? *item.custom_name : item.item_id;
            if (item.count == 1)
                left.add("El ({}): {}", n, name);
            else
                left.add("El ({}): {} × {}", n, name, item.count);
        }
    }
    Lines right(right_lines);
    right.add("{}", info.adapter);
    right.add("Pencere: {}x{}", info.window_width, info.window_height);
    // Vsync takes precedence: a max_fps set at the same time is not shown.
    if (info.vsync)
        right.add("Kare sınırı: dikey eşitleme");
    else if (info.max_fps != 0)
        right.add("Kare sınırı: {} FPS", info.max_fps);
    else
        right.add("Kare sınırı: yok");
    right.add("Blok ağları: {} MB, silahlar: {} MB", megabytes(info.block_mesh_bytes),
              megabytes(info.weapon_mesh_bytes));
    right.blank();
    right.add("Sunucu: {}",
              info.server.address ? std::string_view(*info.server.address) : "bilinmiyor");
    if (info.server.latency_ms)
        right.add("Gecikme: {} ms", *info.server.latency_ms);
    else
        right.add("Gecikme: bilinmiyor");
    right.add("Oyuncular: {}", info.server.player_count);
    right.add("Durum: {}", info.status);
    right.blank();
    // Three states are told apart: no audio at all, audio without a device, and audio with a named
    // one.
    if (const auto& a = info.audio) {
        right.add("Ses: {}", a->device ? std::string_view(*a->device) : "aygıt yok");
        right.add("Çalan: {}, çalınan: {}, bulunamayan: {}", a->playing, a->played, a->not_found);
    } else {
        right.add("Ses: kapalı");
    }
}

}  // namespace client::shell
