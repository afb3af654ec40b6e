#include "quenk-core/stats_records.hpp"

namespace quenk_core {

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

std::string_view stats_state_name(StatsState state) {
    switch (state) {
        case StatsState::Off:
            return "Off";
        case StatsState::Live:
            return "Live";
        case StatsState::Stale:
            return "Stale";
        case StatsState::Unreachable:
            break;
    }
    return "Unreachable";
}

}  // namespace quenk_core

namespace platform::json {

tl::expected<void, Error> Codec<quenk_core::DrcState>::read(Reader& reader,
                                                            quenk_core::DrcState& out) {
    using quenk_core::DrcState;
    std::string text;
    if (auto r = json::read(reader, text); !r) return r;
    out = DrcState::Unknown;
    for (auto s : {DrcState::Ok, DrcState::None, DrcState::Unavailable, DrcState::NoToken})
        if (text == quenk_core::drc_state_text(s)) out = s;
    return {};
}

void Codec<quenk_core::DrcState>::write(Writer& writer, quenk_core::DrcState state) {
    writer.string(quenk_core::drc_state_text(state));
}

}  // namespace platform::json

QUENK_STATS_RECORDS()
