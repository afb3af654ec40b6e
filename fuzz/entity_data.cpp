// Reads arbitrary bytes with the entity-data value readers: the first byte
// picks a particle, a particle list, a text, an optional text, an optional
// UUID, an optional global position or a whole entity-data list. What reads
// must describe itself.
#include "calyra-entity/data/entity_data.hpp"
#include "calyra-core/describe.hpp"
#include "calyra-entity/data/data.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check_cursor(const calyra_buf::Cursor& c, std::size_t size) {
    if (c.position() > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    namespace d = calyra_entity::data;
    calyra_buf::Cursor c(data + 1, size - 1);
    switch (data[0] % 7) {
        case 0:
            if (auto p = d::read_particle(c)) (void)calyra_core::bounded_description(*p, 4096);
            break;
        case 1:
            if (auto list = d::read_particle_list(c))
                for (const auto& p : *list) (void)calyra_core::bounded_description(p, 4096);
            break;
        case 2:
            (void)d::read_formatted_text_boxed(c);
            break;
        case 3:
            (void)d::read_optional_formatted_text(c);
            break;
        case 4:
            (void)d::read_optional_uuid(c);
            break;
        case 6:
            if (auto items = d::read_entity_metadata(c))
                for (const auto& item : *items) (void)d::entity_data_item_debug(item);
            break;
        default:
            if (auto pos = d::read_optional_global_pos(c); pos && *pos)
                (void)calyra_core::bounded_description((**pos)->pos, 4096);
            break;
    }
    check_cursor(c, size - 1);
    return 0;
}
