#pragma once
// Block-state definitions ("assets/<namespace>/blockstates/<block>.json"):
// which models, turned by which quarter turns, draw each state of a block,
// and the choice of those models for one state's property values.

#include "client/resources/file_errors.hpp"
#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client::resources {

// (name, value) pairs: a variant key's conditions, or a state's properties.
using ConditionList = std::vector<std::pair<std::string, std::string>>;

struct ModelRef {
    std::string model;   // namespaced
    std::uint8_t x = 0;  // quarter turns about X, 0 to 3
    std::uint8_t y = 0;  // quarter turns about Y, 0 to 3
    bool uvlock = false;
    std::uint32_t weight = 1;  // 1 to 65536

    bool operator==(const ModelRef&) const = default;
};

struct VariantEntry {
    ConditionList conditions;      // in the key's order; empty for the empty key
    std::vector<ModelRef> models;  // never empty
};

struct PropertyTest {
    std::string property;
    std::vector<std::string> values;  // at least one; "a|b" holds either
    bool negate = false;

    bool operator==(const PropertyTest&) const = default;
};

struct StateCondition {
    enum class Kind : std::uint8_t { Always, Properties, All, Any };
    Kind kind = Kind::Always;
    std::vector<PropertyTest> tests;      // Properties, by property name
    std::vector<StateCondition> members;  // All and Any

    bool operator==(const StateCondition&) const = default;
};

struct MultipartCase {
    StateCondition when;
    std::vector<ModelRef> apply;  // never empty
};

// Variants in byte-wise ascending key order; multipart cases in file order.
struct Variants {
    std::vector<VariantEntry> entries;
};
struct Multipart {
    std::vector<MultipartCase> cases;
};
using BlockStateDefinition = std::variant<Variants, Multipart>;

// What one state draws: every fixed reference, or one of the weighted ones
// per block position. It points into the definition, which outlives it.
struct ModelSelection {
    std::vector<const ModelRef*> fixed;
    std::span<const ModelRef> weighted;
    bool no_match = false;  // no variant matched and the first was taken
};

// The document is a parsed JSON value whose objects kept the last of two
// equal keys.
tl::expected<BlockStateDefinition, BlockStateError> parse_blockstate_definition(
    const platform::json::Value& document);

ModelSelection select_blockstate_models(const BlockStateDefinition& definition,
                                        const ConditionList& properties);

// The nearest whole number of quarter turns of an angle in degrees (halves
// away from zero, saturated to 64 bits, NaN as 0), kept to its two low bits:
// -90 gives 3, 45 gives 1, 450 gives 1.
std::uint8_t quarter_turns(double degrees);
// The whole quarter turns of whole degrees, taken into 0..359 first and
// then down: -90 gives 3, 45 gives 0, 450 gives 1. The item models' and the
// icons' face rotations count this way.
std::uint8_t quarter_turns_down(std::int64_t degrees);

// "facing=north,half=bottom" -> its conditions; the error names the whole key.
tl::expected<ConditionList, BlockStateError> parse_variant_key(std::string_view key);

tl::expected<std::vector<ModelRef>, BlockStateError> parse_model_refs(
    const platform::json::Value& value);
tl::expected<ModelRef, BlockStateError> parse_model_ref(const platform::json::Value& value);
tl::expected<StateCondition, BlockStateError> parse_state_condition(
    const platform::json::Value& value);
bool condition_holds(const StateCondition& condition, const ConditionList& properties);

}  // namespace client::resources
