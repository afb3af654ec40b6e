// Fuzzes the owned NBT reader in its three root forms. Whatever reads must
// write back, and the written bytes must read to a value that writes the same
// bytes again (bytes are compared, so NaN floats need no special case).
#include "nbt/read.hpp"
#include "nbt/write.hpp"

#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void stable(const nbt::NbtValue& value) {
    calyra_buf::WriteBuf first;
    check(nbt::write_nbt_tag(value, first).has_value());
    calyra_buf::Cursor c(first);
    auto back = nbt::read_network_nbt_tag(c);
    check(back.has_value() && c.at_end());
    calyra_buf::WriteBuf second;
    check(nbt::write_nbt_tag(*back, second).has_value());
    check(first == second);
    (void)nbt::debug(value, 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        calyra_buf::Cursor c(data, size);
        if (auto v = nbt::read_network_nbt_tag(c)) stable(*v);
    }
    {
        calyra_buf::Cursor c(data, size);
        auto doc = nbt::read_network_nbt(c);
        if (doc && *doc) stable(nbt::NbtValue::of<nbt::TagKind::Compound>((*doc)->tag));
    }
    {
        calyra_buf::Cursor c(data, size);
        auto doc = nbt::read_named_nbt_compound(c);
        if (doc && *doc) stable(nbt::NbtValue::of<nbt::TagKind::Compound>((*doc)->tag));
        if (!doc) (void)doc.error().display();
    }
    return 0;
}
