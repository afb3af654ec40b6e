/*
 * Converts a received chunk column into the ColumnSections form, keeping the sections in message
 * order.
 */
#include "client/render/column_message.hpp"

#include "client-net/messages.hpp"

namespace client::render {

ColumnSections column_from_message(const client_net::net_event::ChunkColumnAdded& message) {
    ColumnSections column;
    column.x = message.x;
    column.z = message.z;
    column.min_y = message.min_y;
    column.sections.reserve(std::min(message.sections.size(), max_column_sections));
    for (const client_net::SectionRecord& record : message.sections) {
        // Sections past the limit are dropped from the end; the reserve above has the same cap, so
        // a long list does not enlarge the allocation.
        if (column.sections.size() == max_column_sections) break;
        // The std::get in the other branch throws unless the record holds Full.
        if (const auto* uniform = std::get_if<client_net::SectionRecord::Uniform>(&record.states))
            column.sections.emplace_back(uniform->state);
        else
            column.sections.push_back(SectionBlocks::from_states(
                std::get<client_net::SectionRecord::Full>(record.states).states));
    }
    return column;
}

}  // namespace client::render
