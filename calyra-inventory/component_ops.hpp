#pragma once
// The per-kind operations built from each record's field list. The tables
// are instantiated in several translation units, a range of kinds each, so
// that no single one has to compile many records.

#include "calyra-inventory/component_value_core.hpp"

#include <array>
#include <iterator>
#include <new>
#include <utility>

namespace calyra_inventory::detail {

using Reader = BufResult<ComponentValue> (*)(Cursor&);

// The tables and readers of one shard of the kinds.
struct OpsRange {
    const ComponentOperationsTable* tables;
    const Reader* readers;
};
// The shards are set by the build, which writes one translation unit per
// shard (see CMakeLists.txt): shard p holds the kinds
// [ops_shard_first(p), ops_shard_first(p + 1)). Their bounds follow what the
// records cost to compile, so that a shard holds one costly record or several
// cheap ones.
inline constexpr std::size_t kOpsStarts[] = {QUENK_COMPONENT_OPS_STARTS,
                                             std::variant_size_v<ComponentRecords>};
inline constexpr std::size_t kOpsShards = std::size(kOpsStarts) - 1;
constexpr std::size_t ops_shard_first(std::size_t shard) {
    return kOpsStarts[shard];
}
static_assert(kOpsStarts[0] == 0);
static_assert([] {
    for (std::size_t p = 0; p < kOpsShards; ++p)
        if (kOpsStarts[p] >= kOpsStarts[p + 1]) return false;
    return true;
}());
extern const OpsRange* const kOpsRanges[kOpsShards];

template <class T>
constexpr bool describes_bare() {
    if constexpr (requires { T::describe_leaf; })
        return T::describe_leaf;
    else
        return false;
}

template <class T>
HashResult hash_component(ComponentHasher& h, const HashContext& ctx, const T& v) {
    if constexpr (T::hash_map)
        return hash_record(h, ctx, v);
    else
        return hash_leaf(h, ctx, v);
}

template <class T>
void describe_component(Describer& d, const T& v) {
    if constexpr (describes_bare<T>())
        describe_leaf(d, v);
    else
        describe_record(d, v);
}

// A unit record has no state: every box of one points here.
template <class T>
T unit_instance{};

template <class T>
struct Ops {
    static const T& of(const void* p) { return *static_cast<const T*>(p); }

    static void release(void* p) { static_cast<T*>(p)->~T(); }
    static TypeIdentity identity() { return type_identity_of<T>(); }
    static void describe(const void* p, Describer& d) { describe_component(d, of(p)); }
    static WriteResult encode(const void* p, WriteBuf& b) {
        return calyra_buf::write_fields(of(p), b);
    }
    static HashValue hash(const void* p, const HashContext& ctx) {
        return hash_fresh([&](ComponentHasher& h) { return hash_component(h, ctx, of(p)); });
    }
    static BoxedComponentValue clone(const void* p) {
        const ComponentOperationsTable* table = &component_operations_table(T::kind);
        if constexpr (std::is_empty_v<T>) {
            return BoxedComponentValue(&unit_instance<T>, table);
        } else {
            void* storage = ::operator new(sizeof(T), std::align_val_t(alignof(T)));
            new (storage) T(of(p));
            return BoxedComponentValue(storage, table);
        }
    }
    static bool equals(const void* p, ComponentValueView other) {
        if (other.table == nullptr || other.type_identity() != type_identity_of<T>()) return false;
        return of(p) == of(other.value);
    }
    static void copy_construct(void* to, const void* from) { new (to) T(of(from)); }
    static void move_construct(void* to, void* from) {
        new (to) T(std::move(*static_cast<T*>(from)));
    }
    static void default_construct(void* to) { new (to) T{}; }

    static BufResult<ComponentValue> read(Cursor& c) {
        auto record = calyra_buf::read_fields<T>(c);
        if (!record) [[unlikely]]
            return tl::unexpected(std::move(record).error());
        return ComponentValue(std::move(*record));
    }

    static constexpr ComponentOperationsTable table() {
        return ComponentOperationsTable{
            std::is_trivially_destructible_v<T> ? nullptr : &release,
            std::is_empty_v<T> ? 0 : sizeof(T),
            alignof(T),
            &identity,
            &describe,
            &encode,
            &hash,
            &clone,
            &equals,
            &copy_construct,
            &move_construct,
            &default_construct,
        };
    }
};

template <std::size_t First, std::size_t... I>
constexpr std::array<ComponentOperationsTable, sizeof...(I)> make_tables(
    std::index_sequence<I...>) {
    return {{Ops<std::variant_alternative_t<First + I, ComponentRecords>>::table()...}};
}

template <std::size_t First, std::size_t... I>
constexpr std::array<Reader, sizeof...(I)> make_readers(std::index_sequence<I...>) {
    return {{&Ops<std::variant_alternative_t<First + I, ComponentRecords>>::read...}};
}

// The tables of the kinds [First, Last).
template <std::size_t First, std::size_t Last>
struct OpsOf {
    static constexpr auto tables = make_tables<First>(std::make_index_sequence<Last - First>{});
};

// The readers of the kinds [First, Last), compiled apart from the other
// operations: reading a record is most of what its operations cost to build.
template <std::size_t First, std::size_t Last>
struct ReadersOf {
    using Array = std::array<Reader, Last - First>;
    static constexpr Array readers = make_readers<First>(std::make_index_sequence<Last - First>{});
};

}  // namespace calyra_inventory::detail
