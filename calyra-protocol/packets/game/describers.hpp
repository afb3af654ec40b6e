#pragma once
// The game packets' descriptions, built in parts so that no one translation
// unit instantiates the description of every record: by id, the function
// that describes the record under its case name.

#include "calyra-protocol/packets/game/packet.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace calyra_protocol::packets::game {

using DescribeFn = calyra_core::SinkResult (*)(calyra_core::Formatter&, std::string_view,
                                               const void*);

template <class T>
calyra_core::SinkResult describe_case(calyra_core::Formatter& f, std::string_view name,
                                      const void* record) {
    return calyra_core::describe_tuple1(f, name, *static_cast<const T*>(record));
}

inline constexpr std::size_t kDescribePartSize = 36;

constexpr std::size_t describe_part_size(std::size_t part) {
    return std::min(kDescribePartSize, kGamePacketCount - part * kDescribePartSize);
}

template <std::size_t Part>
using DescribePart = std::array<DescribeFn, describe_part_size(Part)>;

template <std::size_t Part>
constexpr DescribePart<Part> make_describe_part() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return DescribePart<Part>{
            &describe_case<typename GameRecordOf<Part * kDescribePartSize + I>::type>...};
    }
    (std::make_index_sequence<describe_part_size(Part)>{});
}

extern const DescribePart<0> kDescribe0;
extern const DescribePart<1> kDescribe1;
extern const DescribePart<2> kDescribe2;
extern const DescribePart<3> kDescribe3;
static_assert((kGamePacketCount + kDescribePartSize - 1) / kDescribePartSize == 4);

}  // namespace calyra_protocol::packets::game
