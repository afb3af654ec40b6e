#pragma once
// The NBT writer: appends values in the network form's layout.
//
// A name or String longer than 65535 bytes, or an array or list of more than
// 4294967295 elements, has no wire form: the write is refused with a
// WriteError and nothing of the value stays in the buffer, so a written
// length never misstates its data.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "nbt/value.hpp"

#include <optional>

namespace nbt {

inline constexpr std::uint64_t kMaxNbtStringBytes = 65535;
inline constexpr std::uint64_t kMaxNbtCount = 4294967295u;

// The compound's entries in order, then its End byte.
[[nodiscard]] calyra_buf::WriteResult write_nbt_compound(const NbtCompound& compound,
                                                         calyra_buf::WriteBuf& buf);
// Element kind, u32 count, elements.
[[nodiscard]] calyra_buf::WriteResult write_list_payload(const NbtList& list,
                                                         calyra_buf::WriteBuf& buf);
// The single-value form: kind byte, then the payload, no name.
[[nodiscard]] calyra_buf::WriteResult write_nbt_tag(const NbtValue& value,
                                                    calyra_buf::WriteBuf& buf);

// A packet field's optional compound: none is the byte 0, a compound the
// byte 10 and its entries. A root name is never written.
[[nodiscard]] calyra_buf::WriteResult write_network_nbt(const NbtCompound& compound,
                                                        calyra_buf::WriteBuf& buf);
[[nodiscard]] calyra_buf::WriteResult write_network_nbt(const std::optional<BaseNbt>& base,
                                                        calyra_buf::WriteBuf& buf);

}  // namespace nbt
