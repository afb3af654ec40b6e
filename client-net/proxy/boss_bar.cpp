/*
 * Turns a boss bar packet into one HUD event: the bar's id, then an operation number that decides
 * which fields follow. The readers share one cursor and take fields in wire order, and the first
 * failed read ends the whole packet, so a half-read operation does not become an event.
 */
#include "client-net/proxy/hud_readers.hpp"
#include "client-net/proxy/text_fields.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

namespace client_net::proxy {

namespace {

// The value must fit the byte it is kept in. 300 is refused here, where a bare cast would turn it
// into 44, and a negative value is refused as well.
BufResult<std::uint8_t> read_small_varint(Cursor& c) {
    const std::int32_t v = TRY(calyra_buf::read_varint(c));
    if (v < 0 || v >= 256) return tl::unexpected(calyra_buf::buf_error::UnexpectedEnumVariant{v});
    return static_cast<std::uint8_t>(v);
}

BufResult<boss_bar::Add> read_add(Cursor& c) {
    boss_bar::Add add;
    add.name = TRY(read_text_field(c));
    add.progress = TRY(calyra_buf::read_f32_be(c));
    add.colour = TRY(read_small_varint(c));
    add.overlay = TRY(read_small_varint(c));
    add.flags = TRY(calyra_buf::read_u8(c));
    return add;
}

BufResult<boss_bar::Style> read_style(Cursor& c) {
    boss_bar::Style style;
    style.colour = TRY(read_small_varint(c));
    style.overlay = TRY(read_small_varint(c));
    return style;
}

BufResult<BossBarOperation> read_operation(Cursor& c) {
    const std::int32_t operation = TRY(calyra_buf::read_varint(c));
    switch (operation) {
        case 0:
            return TRY(read_add(c));
        case 1:
            // Nothing follows the operation number here, so the cursor stays where it is.
            return boss_bar::Remove{};
        case 2:
            return boss_bar::Progress{TRY(calyra_buf::read_f32_be(c))};
        case 3:
            return boss_bar::Name{TRY(read_text_field(c))};
        case 4:
            return TRY(read_style(c));
        case 5:
            return boss_bar::Flags{TRY(calyra_buf::read_u8(c))};
        default:
            return tl::unexpected(calyra_buf::buf_error::UnexpectedEnumVariant{operation});
    }
}

}  // namespace

HudRead read_boss_event(Cursor& c) {
    const Uuid id = TRY(calyra_buf::read_uuid(c));
    return hud_read(hud::BossBar{id, TRY(read_operation(c))});
}

}  // namespace client_net::proxy
