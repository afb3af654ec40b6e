#pragma once
// The records of the kinds built on block predicates and block sets (where
// an item may be placed or broken in adventure mode, tools), and their
// sub-records.

#include "calyra-inventory/components/holder_set.hpp"
#include "calyra-inventory/components/kind_record.hpp"
#include "calyra-inventory/field_variant.hpp"

#include "nbt/value.hpp"
#include "registries/generated/block_kinds.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace calyra_inventory {

// A block-state property's required value: one value, or a range with
// optional ends.
struct ValueMatcher {
    struct Exact {
        std::string value;
        friend bool operator==(const Exact&, const Exact&) = default;
    };
    struct Range {
        std::optional<std::string> min;
        std::optional<std::string> max;
        friend bool operator==(const Range&, const Range&) = default;
    };
    FieldVariant<Exact, Range> value;
    friend bool operator==(const ValueMatcher&, const ValueMatcher&) = default;
};

namespace form {
// VarInt tag 1 and two optional strings for a range; any other tag and one
// string for an exact value (written with tag 0).
struct Matcher {
    using value_type = ValueMatcher;
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    // {"value"} or {"min", "max"}: the keys alone tell the shapes apart.
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};

}  // namespace form

struct BlockStatePropertyMatcher {
    static constexpr std::string_view record_name = "BlockStatePropertyMatcher";
    std::string property;
    ValueMatcher value_matcher;

    static void fields(auto& self, auto& v) {
        v(form::String{}, "name", self.property);
        v(form::Matcher{}, "value_matcher", self.value_matcher);
    }
    friend bool operator==(const BlockStatePropertyMatcher&,
                           const BlockStatePropertyMatcher&) = default;
};

struct BlockPredicate {
    static constexpr std::string_view record_name = "BlockPredicate";
    std::optional<HolderSet<registries::BlockKind>> blocks;
    std::optional<std::vector<BlockStatePropertyMatcher>> properties;
    std::optional<nbt::NbtCompound> nbt;

    static void fields(auto& self, auto& v) {
        v(form::Optional<form::BlockSet>{}, "blocks", self.blocks, rule::omit_absent);
        v(form::Optional<form::List<form::Rec<BlockStatePropertyMatcher>>>{}, "properties",
          self.properties, rule::omit_absent);
        v(form::Optional<form::Compound>{}, "nbt", self.nbt, rule::omit_absent);
    }
    friend bool operator==(const BlockPredicate&, const BlockPredicate&) = default;
};

// One block predicate, or a list of them.
struct AdventureModePredicate {
    static constexpr std::string_view record_name = "AdventureModePredicate";
    std::vector<BlockPredicate> predicates;

    static void fields(auto& self, auto& v) {
        v(form::List<form::Rec<BlockPredicate>>{}, "predicates", self.predicates);
    }
    friend bool operator==(const AdventureModePredicate&, const AdventureModePredicate&) = default;
};

namespace form {
// Exactly one predicate hashes as its map, any other number as the list.
struct Adventure : Rec<AdventureModePredicate> {
    static HashResult hash(ComponentHasher& h, const HashContext& ctx,
                           const AdventureModePredicate& v) {
        using Predicates = List<Rec<BlockPredicate>>;
        if (v.predicates.size() == 1)
            return Rec<BlockPredicate>::hash(h, ctx, v.predicates.front());
        return Predicates::hash(h, ctx, v.predicates);
    }
};

}  // namespace form

struct ToolRule {
    static constexpr std::string_view record_name = "ToolRule";
    HolderSet<registries::BlockKind> blocks;
    std::optional<float> speed;
    std::optional<bool> correct_for_drops;

    static void fields(auto& self, auto& v) {
        v(form::BlockSet{}, "blocks", self.blocks);
        v(form::Optional<form::F32>{}, "speed", self.speed, rule::omit_absent);
        v(form::Optional<form::Bool>{}, "correct_for_drops", self.correct_for_drops,
          rule::omit_absent);
    }
    friend bool operator==(const ToolRule&, const ToolRule&) = default;
};

namespace components {

QUENK_LEAF(CanPlaceOn, form::Adventure, predicate);

QUENK_LEAF(CanBreak, form::Adventure, predicate);

struct Tool {
    QUENK_KIND(Tool, true)
    std::vector<ToolRule> rules;
    float default_mining_speed = 1.0f;
    std::int32_t damage_per_block = 1;
    bool can_destroy_blocks_in_creative = true;
    static void fields(auto& self, auto& v) {
        v(form::List<form::Rec<ToolRule>>{}, "rules", self.rules, rule::single_or_list);
        v(form::F32{}, "default_mining_speed", self.default_mining_speed, rule::omit_eq(0.0f));
        v(form::VarInt{}, "damage_per_block", self.damage_per_block, rule::omit_eq(0));
        v(form::Bool{}, "can_destroy_blocks_in_creative", self.can_destroy_blocks_in_creative,
          rule::only_true);
    }
    friend bool operator==(const Tool&, const Tool&) = default;
};

}  // namespace components

}  // namespace calyra_inventory
