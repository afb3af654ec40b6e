/*
 * Converts a received chunk column section by section, in message order. Sections of one state are
 * stored as that state alone; paletted ones are unpacked into a shared scratch row and rebuilt
 * from it.
 */
#include "client/render/blocks/column_message.hpp"

#include "client-net/messages.hpp"

namespace client::render {

ColumnSections column_from_message(const client_net::net_event::ChunkColumnAdded& message) {
    ColumnSections column;
    column.x = message.x;
    column.z = message.z;
    column.min_y = message.min_y;
    column.sections.reserve(std::min(message.sections.size(), max_column_sections));
    // One scratch row of states for the column, refilled per section.
    std::vector<std::uint32_t> states(SectionBlocks::volume);
    for (const client_net::SectionRecord& record : message.sections) {
        // Sections past the limit are dropped, which also keeps the vector within what was
        // reserved.
        if (column.sections.size() == max_column_sections) break;
        if (const auto* uniform = std::get_if<client_net::SectionRecord::Uniform>(&record.states)) {
            column.sections.emplace_back(uniform->state);
            continue;
        }
        const auto& paletted = std::get<client_net::SectionRecord::Paletted>(record.states);
        // A missing section still takes an entry, of state 0, so that the sections after it keep
        // their height.
        if (!paletted.section) {
            column.sections.emplace_back(0);
            continue;
        }
        paletted.section->unpack(std::span<std::uint32_t, SectionBlocks::volume>(states));
        column.sections.push_back(SectionBlocks::from_states(states));
    }
    return column;
}

}  // namespace client::render
