// The JSON form of the stats view handed to the web page.
#include "quenk-core/stats_records.hpp"

namespace quenk_core {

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

QUENK_STATS_VIEW_RECORDS()
