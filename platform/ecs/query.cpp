/*
 * Decides which archetypes a query visits, which accesses of two systems collide, and how a walk
 * steps through the matches. A QueryCore turns its slots into component ids and an access set, and
 * match_new then appends the archetypes that pass to matched_. A QueryWalk follows that list by
 * position, loading column fetches for one archetype at a time. Matching looks only at which
 * components an archetype has; Added and Changed filters are resolved later, against tick columns.
 */
#include "platform/ecs/query.hpp"

#include <algorithm>
#include <iterator>

namespace platform::ecs {

namespace {
std::vector<std::uint32_t> sorted(std::vector<std::uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The ids that one side writes and the other reads or writes, sorted and
// each once.
std::vector<std::uint32_t> contested(const std::vector<std::uint32_t>& reads,
                                     const std::vector<std::uint32_t>& writes,
                                     const std::vector<std::uint32_t>& other_reads,
                                     const std::vector<std::uint32_t>& other_writes) {
    // set_intersection needs sorted input. Two reads of one id never meet here, so they do not
    // conflict. Reads {1,2} and writes {3} against reads {3} and writes {2,3} give 3, 3, 2, which
    // ends up as {2,3}.
    const auto r = sorted(reads), w = sorted(writes);
    const auto other_r = sorted(other_reads), other_w = sorted(other_writes);
    std::vector<std::uint32_t> out;
    const auto meet = [&out](const std::vector<std::uint32_t>& a,
                             const std::vector<std::uint32_t>& b) {
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    };
    meet(w, other_w);
    meet(w, other_r);
    meet(r, other_w);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
}  // namespace

std::vector<std::string> Access::conflicts_with(const Access& other, const World& world) const {
    std::vector<std::string> out;
    // Exclusive access collides with everything, even an empty access set, so the individual ids
    // are not compared.
    if (exclusive || other.exclusive) {
        out.emplace_back("World");
        return out;
    }
    for (ComponentId c : contested(reads, writes, other.reads, other.writes))
        out.emplace_back(world.component_info(c).name);
    for (TypeKey r :
         contested(resource_reads, resource_writes, other.resource_reads, other.resource_writes))
        out.push_back(fmt::format("resource #{}", r));
    return out;
}

// Keeps the slots pointer rather than a copy, so the array must outlive this object and its
// copies. ids_ runs parallel to it: a slot without a key still gets an entry, 0, to keep the
// indexes aligned.
QueryCore::QueryCore(World& world, const TermSlot* slots, std::size_t count)
    : world_id_(world.id()), slots_(slots), slot_count_(count) {
    ids_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TermSlot& slot = slots[i];
        ComponentId id = 0;
        if (slot.key) id = world.register_component(slot.key(), slot.make);
        ids_.push_back(id);
        if (slot.access == SlotAccess::Read) access_.read(id);
        if (slot.access == SlotAccess::Write) access_.write(id);
    }
    update(world);
}

QueryCore::QueryCore(const QueryCore&) = default;
QueryCore::QueryCore(QueryCore&&) noexcept = default;
QueryCore& QueryCore::operator=(const QueryCore&) = default;
QueryCore& QueryCore::operator=(QueryCore&&) noexcept = default;
QueryCore::~QueryCore() = default;

void QueryCore::match_new(World& world) {
    std::size_t n = world.archetype_count();
    is_matched_.resize(n, 0);
    // seen_ persists between calls, so each archetype is tested once and later calls look only at
    // those added since. matched_ therefore stays in ascending id order without duplicates.
    for (; seen_ < n; ++seen_) {
        const Archetype& a = world.archetype(static_cast<ArchetypeId>(seen_));
        // Every clause (a run of slots joined by or_next) must hold.
        bool all = true;
        // For the slots "A or_next, B, exclude C", an archetype holding only B fails A, passes B
        // and closes the first clause as true, then passes the exclusion and matches. A clause is
        // judged only at a slot without or_next, so the final slot must leave it unset. With no
        // slots at all, every archetype matches.
        bool clause = false;
        for (std::size_t i = 0; i < slot_count_ && all; ++i) {
            const TermSlot& slot = slots_[i];
            bool holds = false;
            switch (slot.match) {
                case SlotMatch::Any:
                    holds = true;
                    break;
                case SlotMatch::Require:
                    holds = a.contains(ids_[i]);
                    break;
                case SlotMatch::Exclude:
                    holds = !a.contains(ids_[i]);
                    break;
                case SlotMatch::Never:
                    holds = false;
                    break;
            }
            clause = clause || holds;
            if (!slot.or_next) {
                all = clause;
                clause = false;
            }
        }
        if (all) {
            matched_.push_back(static_cast<ArchetypeId>(seen_));
            is_matched_[seen_] = 1;
        }
    }
}

void detail::or_literals(const TermSlot* slots, Column* const* columns, std::size_t count,
                         OrLiteral* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const TermSlot& slot = slots[i];
        Column* col = columns[i];
        OrLiteral lit;
        switch (slot.match) {
            case SlotMatch::Any:
                lit.matched = true;
                break;
            case SlotMatch::Require:
                lit.matched = col != nullptr;
                break;
            case SlotMatch::Exclude:
                lit.matched = col == nullptr;
                break;
            case SlotMatch::Never:
                lit.matched = false;
                break;
        }
        // A tick column is handed out only when the slot matched, its column exists and it filters
        // on ticks; otherwise lit.ticks keeps its default. An excluded component has no column
        // when it matches, so it never gets one.
        if (lit.matched && col && slot.ticks == SlotTicks::Added) lit.ticks = col->added();
        if (lit.matched && col && slot.ticks == SlotTicks::Changed) lit.ticks = col->changed();
        out[i] = lit;
    }
}

// A null q_ marks the end of the walk, set here at once when nothing matched.
void detail::QueryWalk::start(const QueryView* q, LoadFetches load, void* fetches) {
    q_ = q;
    k_ = 0;
    if (q_->state_->matched().empty()) {
        q_ = nullptr;
        return;
    }
    load_current(load, fetches);
}

// Must not be called once q_ is null. With two matches, start loads position 0, the first call
// loads 1 and returns true, and the second returns false.
bool detail::QueryWalk::next_archetype(LoadFetches load, void* fetches) {
    if (++k_ >= q_->state_->matched().size()) {
        q_ = nullptr;
        return false;
    }
    load_current(load, fetches);
    return true;
}

void detail::QueryWalk::load_current(LoadFetches load, void* fetches) {
    Archetype& a = q_->world_->archetype(q_->state_->matched()[k_]);
    n_ = a.size();
    row_ = 0;
    // An empty archetype is not skipped, and fetches keeps its earlier contents, so n_ has to be
    // checked before a row is read.
    if (n_) load(*q_->state_, a, q_->run_, fetches);
}

}  // namespace platform::ecs
