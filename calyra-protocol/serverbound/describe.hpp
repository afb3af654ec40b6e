#pragma once
// Descriptions of the packet unions held as a std::variant: the case name
// around the record's own description. A union of many records is
// described from several files, each instantiating one range of ids.

#include "calyra-core/describe.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>

namespace calyra_protocol::serverbound {

template <class Union, std::size_t N>
calyra_core::SinkResult describe_union(calyra_core::Formatter& f, const Union& packet,
                                       const std::array<std::string_view, N>& names) {
    return std::visit(
        [&](const auto& record) {
            return calyra_core::describe_tuple1(f, names[packet.value.index()], record);
        },
        packet.value);
}

// As describe_union for the alternatives Lo to Hi - 1 only.
template <std::size_t Lo, std::size_t Hi, class Union, std::size_t N>
calyra_core::SinkResult describe_union_range(calyra_core::Formatter& f, const Union& packet,
                                             const std::array<std::string_view, N>& names) {
    const std::size_t id = packet.value.index();
    calyra_core::SinkResult r;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((id == Lo + I ? (r = calyra_core::describe_tuple1(f, names[id],
                                                                 std::get<Lo + I>(packet.value)),
                                true)
                             : false) ||
               ...);
    }
    (std::make_index_sequence<Hi - Lo>{});
    return r;
}

}  // namespace calyra_protocol::serverbound
