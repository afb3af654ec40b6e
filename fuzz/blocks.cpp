// Reads a block-state id from arbitrary bytes, then a property name and a
// value text (the rest, split at the first zero byte) as a server's block
// predicate would give them, and sets them on a copy of the state's
// definition. Whatever is read or set must name a state of the same kind
// whose definition reads back the same values.
#include "blocks/block_definition.hpp"
#include "blocks/wire.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    calyra_buf::Cursor cursor(data, size);
    auto state = blocks::read_block_state(cursor);
    if (!state) return 0;
    const blocks::BlockDefinition shared = blocks::block_state_definition(*state);
    if (shared.as_block_state() != *state) std::abort();

    std::string_view rest(reinterpret_cast<const char*>(cursor.rest().data()),
                          cursor.rest().size());
    const std::size_t split = rest.find('\0');
    const std::string_view name = rest.substr(0, split);
    const std::string_view value =
        split == std::string_view::npos ? std::string_view{} : rest.substr(split + 1);

    blocks::BlockDefinition copy = shared.clone_box();
    const bool known = copy.get_property(name).has_value();
    if (copy.set_property(name, value)) {
        if (!known || copy.get_property(name) != value) std::abort();
    } else if (copy.as_block_state() != *state) {
        std::abort();
    }
    const blocks::BlockState changed = copy.as_block_state();
    if (blocks::block_state_kind(changed) != blocks::block_state_kind(*state)) std::abort();
    if (blocks::block_state_definition(changed).property_map() != copy.property_map()) std::abort();

    std::string text;
    blocks::StringSink sink(text);
    blocks::Formatter f(sink);
    if (!copy.describe(f)) std::abort();
    return 0;
}
