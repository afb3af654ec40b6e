#pragma once
// Entries of the server's dimension type registry. The client uses the
// height and the lowest y of a world; the other keys are kept as they came.

#include "calyra-core/nbt_record.hpp"
#include "nbt/tape.hpp"
#include "nbt/value.hpp"
#include "registries/siphash.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace calyra_core {

struct DimensionKindElement {
    std::int32_t height = 0;
    std::int32_t min_y = 0;
    // A Byte: true when not 0; absent when missing or of another tag.
    std::optional<bool> ultrawarm;
    // Every entry of the compound by its decoded name; for a repeated name
    // the last value counts. The names come from the server, hence the
    // keyed hash.
    std::unordered_map<std::string, nbt::NbtValue, registries::KeyedTextHasher> fields;

    // Out of line: copying the fields is much code for every file that
    // stores an element.
    DimensionKindElement();
    DimensionKindElement(const DimensionKindElement&);
    DimensionKindElement(DimensionKindElement&&) noexcept;
    DimensionKindElement& operator=(const DimensionKindElement&);
    DimensionKindElement& operator=(DimensionKindElement&&) noexcept;
    ~DimensionKindElement();
    friend bool operator==(const DimensionKindElement&, const DimensionKindElement&);
};

DeResult<DimensionKindElement> read_dimension_kind_element(const nbt::TapeCompound& compound);

}  // namespace calyra_core
