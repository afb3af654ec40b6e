#pragma once
// The order every report diff shares: the remembered ids without a sample
// this run, ascending, each removed from the table.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace client_net::relay {

// `sorted` is ordered by its elements' `id`.
template <class Table, class Sample>
std::vector<std::int32_t> take_gone_ids(Table& table, const std::vector<Sample>& sorted) {
    std::vector<std::int32_t> gone;
    for (const auto& entry : table) {
        const std::int32_t id = entry.first;
        auto it = std::lower_bound(sorted.begin(), sorted.end(), id,
                                   [](const Sample& s, std::int32_t v) { return s.id < v; });
        if (it == sorted.end() || it->id != id) gone.push_back(id);
    }
    for (std::int32_t id : gone) table.erase(id);
    std::sort(gone.begin(), gone.end());
    return gone;
}

// Every id of the table, ascending; the table is left empty.
template <class Table>
std::vector<std::int32_t> take_all_ids(Table& table) {
    Table taken;
    taken.swap(table);
    std::vector<std::int32_t> ids;
    ids.reserve(taken.size());
    for (const auto& entry : taken) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

template <class Removed, class Event>
void append_removals(std::vector<Event>& out, const std::vector<std::int32_t>& ids) {
    out.reserve(out.size() + ids.size());
    for (std::int32_t id : ids) out.push_back(Removed{id});
}

}  // namespace client_net::relay
