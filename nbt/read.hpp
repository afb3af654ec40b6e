#pragma once
// The owned NBT reader: big-endian, tag kinds 0..12, three root forms.
//
//   network form       10, entries, End       (root End byte: no document)
//   named form         10, u16 name, entries  (root End byte: no document)
//   single-value form  any kind 1..12, then its payload, no name
//
// Nesting: the network and named roots sit at depth 0, a single-value root
// List or Compound at depth 1; every container inside one at depth d is read
// at d + 1, and a container above depth 512 fails with MaxDepthExceeded.
//
// After a success the cursor stands just after the document. After a failure
// its position is unspecified: callers abandon the buffer.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "nbt/value.hpp"

#include <optional>
#include <span>

namespace nbt {

template <class T>
using NbtResult = tl::expected<T, NbtReadError>;

inline constexpr std::size_t kMaxDepth = NbtReadError::max_depth;

NbtResult<std::optional<BaseNbt>> read_network_nbt(calyra_buf::Cursor& c);
NbtResult<std::optional<BaseNbt>> read_named_nbt_compound(calyra_buf::Cursor& c);
NbtResult<NbtValue> read_network_nbt_tag(calyra_buf::Cursor& c);

// A field that holds a compound in the single-value form; another kind is
// Custom "Expected compound tag", an NBT failure the case Nbt.
calyra_buf::BufResult<NbtCompound> read_nbt_compound(calyra_buf::Cursor& c);

// Building blocks. read_compound_entries stands on the first entry's kind byte
// and reads up to and including the End byte; read_list_payload reads element
// kind, count and elements.
NbtResult<NbtCompound> read_compound_entries(calyra_buf::Cursor& c, std::size_t depth,
                                             std::size_t capacity_hint);
NbtResult<NbtList> read_list_payload(calyra_buf::Cursor& c, std::size_t depth);

// A u32 count, then count * element_size bytes claimed; nothing when the
// count or the bytes are not all there (nothing is moved then).
std::optional<std::span<const std::uint8_t>> read_array_bytes(calyra_buf::Cursor& c,
                                                              std::size_t element_size);

std::string display_nbt_read_error(const NbtReadError& e);

}  // namespace nbt
