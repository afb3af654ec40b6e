// Fuzzes the NBT tape reader. Whenever both the tape reader and the owned
// reader take the input, the tape must convert to the value the owned reader
// built (compared by their written bytes, so NaN floats compare too) and both
// must stop at the same position. Lookups over every entry must not fault.
#include "nbt/read.hpp"
#include "nbt/tape.hpp"
#include "nbt/write.hpp"

#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

calyra_buf::WriteBuf bytes_of(const nbt::NbtValue& v) {
    calyra_buf::WriteBuf b;
    check(nbt::write_nbt_tag(v, b).has_value());
    return b;
}

void walk(const nbt::TapeTag& tag, int depth) {
    if (depth > 600) return;
    if (auto compound = tag.as_compound()) {
        for (const auto& entry : *compound) {
            auto found = nbt::tape_compound_get(*compound, nbt::mutf8_to_utf8(entry.name).view());
            (void)found;
            walk(entry.value, depth + 1);
        }
    } else if (auto list = tag.as_list()) {
        (void)list->size();
        for (const auto& element : list->element_tags()) walk(element, depth + 1);
        (void)nbt::int_array_from_borrowed(15, *list);
        (void)nbt::float_list_from_borrowed(*list);
    } else {
        (void)nbt::nbt_string_value(tag);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    calyra_buf::Cursor tc(data, size);
    auto tape = nbt::read_network_nbt_borrowed(tc);
    calyra_buf::Cursor oc(data, size);
    auto owned = nbt::read_network_nbt_tag(oc);
    if (tape && *tape) {
        walk((*tape)->root(), 0);
        const nbt::NbtValue converted = nbt::tape_tag_to_owned((*tape)->root());
        if (owned) {
            check(bytes_of(converted) == bytes_of(*owned));
            check(tc.position() == oc.position());
        }
    }
    // The body form of a compound, from the byte after a root kind byte.
    if (size > 0) {
        calyra_buf::Cursor bc(data + 1, size - 1);
        if (auto body = nbt::read_compound_body_borrowed(bc)) walk(body->root(), 0);
    }
    return 0;
}
