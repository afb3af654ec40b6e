// The JSON forms of the stats service's replies.
#include "quenk-core/stats_records.hpp"

namespace quenk_core {

// Unknown leaves the switch and shares the final return, so a value outside the enumerators also
// gives "unknown".
std::string_view drc_state_text(DrcState state) {
    switch (state) {
        case DrcState::Ok:
            return "ok";
        case DrcState::None:
            return "none";
        case DrcState::Unavailable:
            return "unavailable";
        case DrcState::NoToken:
            return "no_token";
        case DrcState::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace quenk_core

namespace platform::json {

// Compares with the texts of drc_state_text, so reading and writing share one set of names. A
// value that is not a string is an error.
tl::expected<void, Error> Codec<quenk_core::DrcState>::read(Reader& reader,
                                                            quenk_core::DrcState& out) {
    using quenk_core::DrcState;
    std::string text;
    if (auto r = json::read(reader, text); !r) return r;
    // Set first, so that text matching none of the four states below keeps it.
    out = DrcState::Unknown;
    for (auto s : {DrcState::Ok, DrcState::None, DrcState::Unavailable, DrcState::NoToken})
        if (text == quenk_core::drc_state_text(s)) out = s;
    return {};
}

void Codec<quenk_core::DrcState>::write(Writer& writer, quenk_core::DrcState state) {
    writer.string(quenk_core::drc_state_text(state));
}

}  // namespace platform::json

template struct platform::json::Codec<quenk_core::PlayerCard>;
template struct platform::json::Codec<quenk_core::Drc>;
template struct platform::json::Codec<quenk_core::Boards>;

// The empty argument turns the header's extern declarations into the definitions other sources
// link against.
QUENK_STATS_REPLY_RECORDS()
