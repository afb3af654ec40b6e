/*
 * Turns incoming chat text into wrapped, timestamped lines and draws them either as a scrollable
 * view or as a stack that fades out. New lines enter at the front of the deque, so index 0 is the
 * newest and the scroll value is the index of the bottom row drawn. Adding text is what keeps the
 * scroll in step with the indices as they shift. Drawing only reads the log, and the fade deadline
 * uses the same age rules to tell when another draw is worthwhile.
 */
#include "client/menus/chat_log.hpp"

#include "client/fonts/menu_draw.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <cmath>

namespace client::menus {

namespace {

constexpr char32_t section_sign = U'\u00A7';

// A stamp later than `now` counts as age 0; plain unsigned subtraction would wrap to a huge age
// and hide the line at once.
std::uint64_t age_of(std::uint64_t time, std::uint64_t now) {
    return now > time ? now - time : 0;
}

// Rounds down, so 0.5 gives 127, the same background alpha the open log uses as a constant.
std::uint32_t alpha_of(double value) {
    return static_cast<std::uint32_t>(std::clamp(std::floor(value * 255.0), 0.0, 255.0));
}

std::uint32_t with_alpha(std::uint32_t rgb, std::uint32_t alpha) {
    return (alpha << 24) | (rgb & 0xFFFFFFu);
}

void fill(gui::MenuTextBatch& batch, std::int32_t x0, std::int32_t y0, std::int32_t x1,
          std::int32_t y1, std::uint32_t rgb, std::uint32_t alpha) {
    if (alpha == 0) return;
    fonts::fill_menu_rect(batch, x0, y0, x1, y1, with_alpha(rgb, alpha));
}

}  // namespace

// Text without a sign is copied whole. Otherwise the code point after a sign is dropped whatever
// it is, so of two signs followed by "a" only the "a" stays, and a sign at the very end just
// vanishes.
std::string strip_formatting_codes(std::string_view text) {
    if (text.find("\xC2\xA7") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool skip = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto d = platform::text::decode_utf8(text.substr(at));
        const std::string_view piece = text.substr(at, d.length);
        at += d.length;
        if (skip) {
            skip = false;
        } else if (d.code_point == section_sign) {
            skip = true;
        } else {
            out += piece;
        }
    }
    return out;
}

// Formatting codes go before wrapping, so they take no width. The pieces of one text are pushed in
// reading order, which leaves its last piece at the front; continued pieces get a leading space.
// Trimming waits until the whole text is in and removes the oldest lines.
void push_chat_text(ChatLog& log, const gui::MenuFont& font, std::string_view text,
                    std::uint64_t now, bool chat_open) {
    const std::string plain = strip_formatting_codes(text);
    gui::wrap_menu_text(font, plain, chat_log_width, [&](std::string_view line, bool continued) {
        std::string stored = continued ? " " + std::string(line) : std::string(line);
        if (chat_open && log.scroll != 0) {
            // Keep the lines in view where they are while the log is scrolled up.
            log.new_below = true;
            // Counted before the push. With 50 lines and a scroll of 5, the new line shifts every
            // index by one and the scroll becomes 6, within the room of 30.
            const std::uint64_t before = log.lines.size();
            const std::uint64_t room = before < open_chat_rows ? 0 : before - open_chat_rows;
            log.scroll = std::min(log.scroll + 1, room);
            if (before <= open_chat_rows) log.new_below = false;
        }
        log.lines.push_front({std::move(stored), now});
    });
    while (log.lines.size() > chat_log_capacity) log.lines.pop_back();
}

// The ramp is squared, so the fade starts fast and ends slowly: age 190 gives 0.5 * 0.5 = 0.25.
double chat_fade_factor(std::uint64_t time, std::uint64_t now) {
    const double age = static_cast<double>(age_of(time, now));
    // (1 - age / 200) * 10, written so that whole ticks give exact steps (age
    // 180 is exactly 1, not a hair below it).
    const double t = std::clamp((200.0 - age) / 20.0, 0.0, 1.0);
    return t * t;
}

// Row 0 is the lowest, with its bottom edge 40 pixels above the screen's. All backgrounds go into
// the batch before the first text, in a separate pass.
void draw_chat_log(gui::MenuTextBatch& batch, const gui::MenuFont& font, std::int32_t h,
                   const ChatLog& log, std::uint64_t now, bool chat_open, float opacity) {
    const std::uint64_t total = log.lines.size();
    if (total <= log.scroll) return;
    const std::uint64_t visible = chat_open ? open_chat_rows : closed_chat_rows;
    const auto rows = static_cast<std::int32_t>(std::min(total - log.scroll, visible));
    auto top_of = [&](std::int32_t k) { return h - 49 - 9 * k; };
    auto line_of = [&](std::int32_t k) -> const ChatLine& {
        return log.lines[static_cast<std::size_t>(log.scroll) + static_cast<std::size_t>(k)];
    };
    auto fade = [&](std::int32_t k) {
        return chat_open ? 1.0 : chat_fade_factor(line_of(k).time, now);
    };
    auto shown = [&](double f) { return chat_open || f > static_cast<double>(1e-5f); };

    for (std::int32_t k = rows - 1; k >= 0; --k) {
        const double f = fade(k);
        if (!shown(f)) continue;
        fill(batch, 0, top_of(k), 332, top_of(k) + 9, 0x000000,
             chat_open ? 127 : alpha_of(f * 0.5));
    }
    for (std::int32_t k = rows - 1; k >= 0; --k) {
        const double f = fade(k);
        if (!shown(f)) continue;
        const std::uint32_t a = alpha_of(f * static_cast<double>(opacity));
        if (a != 0)
            gui::draw_menu_text(batch, font, line_of(k).text, 4, top_of(k) + 1,
                                with_alpha(0xFFFFFF, a), true);
        fill(batch, 0, top_of(k), 2, top_of(k) + 9, 0xD0D0D0, a);
    }

    // The bar appears only when some line is out of view. With 100 lines, 20 rows and a scroll of
    // 40, the view is 180 pixels high, the bar 180 * 180 / 900 = 36 and its offset 40 * 180 / 100
    // = 72.
    if (!chat_open || static_cast<std::uint64_t>(rows) == total) return;
    const std::int64_t shown_px = 9 * std::int64_t{rows};
    const auto lines = static_cast<std::int64_t>(total);
    const std::int64_t p = static_cast<std::int64_t>(log.scroll) * shown_px / lines;
    const std::int64_t s = shown_px * shown_px / (9 * lines);
    const std::int64_t bottom = std::int64_t{h} - 40 - p;
    const std::int64_t top = bottom - s;
    const std::uint32_t b = p > std::int64_t{h} - 40 ? 170 : 96;
    const auto y0 = static_cast<std::int32_t>(top), y1 = static_cast<std::int32_t>(bottom);
    fill(batch, 328, y0, 330, y1, log.new_below ? 0xCC3333 : 0x3333AA, b);
    fill(batch, 329, y0, 330, y1, 0xCCCCCC, b);
}

// Only lines the closed log can show count, and those aged 200 or more have finished. A line
// stamped 1000 gives 1181 at tick 1050, its first tick below full strength, and 1191 at tick 1190,
// since a fading line changes every tick.
std::optional<std::uint64_t> chat_fade_deadline(const ChatLog& log, std::uint64_t now) {
    std::optional<std::uint64_t> deadline;
    const std::size_t n = std::min<std::size_t>(log.lines.size(), closed_chat_rows);
    for (std::size_t i = 0; i < n; ++i) {
        const ChatLine& line = log.lines[i];
        if (age_of(line.time, now) >= 200) continue;
        const std::uint64_t at = std::max(line.time + 181, now + 1);
        deadline = deadline ? std::min(*deadline, at) : at;
    }
    return deadline;
}

}  // namespace client::menus
