#pragma once
// Shared helpers of the block tests: kinds by id text, states by kind and
// property values, and sinks that record or fail.

#include "blocks/block_definition.hpp"
#include "blocks/block_state.hpp"
#include "calyra-core/describe.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace blocks::test {

// The kind whose id text is this one (every kind's default state names it).
inline BlockKind kind_of(std::string_view id) {
    static const std::map<std::string, BlockKind, std::less<>> kinds = [] {
        std::map<std::string, BlockKind, std::less<>> map;
        for (std::uint32_t k = 0; k < BLOCK_KIND_COUNT; ++k) {
            map.emplace(
                std::string(block_state_definition(block_kind_default_state(BlockKind{k})).id()),
                BlockKind{k});
        }
        return map;
    }();
    auto it = kinds.find(id);
    if (it == kinds.end()) {
        ADD_FAILURE() << "no kind " << id;
        return BlockKind{0};
    }
    return it->second;
}

using Values = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// The definition of the kind with these values; the others keep their
// defaults.
inline BlockDefinition definition_of(std::string_view id, Values values = {}) {
    BlockDefinition definition =
        block_state_definition(block_kind_default_state(kind_of(id))).clone_box();
    for (auto [name, value] : values) {
        EXPECT_TRUE(definition.set_property(name, value).has_value())
            << id << " " << name << "=" << value;
    }
    return definition;
}

inline std::uint16_t state_of(std::string_view id, Values values = {}) {
    return definition_of(id, values).as_block_state().id();
}

inline BlockState state(std::uint32_t id) {
    auto s = block_state_from_id(id);
    EXPECT_TRUE(s.has_value()) << id;
    return s.value_or(BlockState{});
}

inline std::string describe_to_string(const BlockDefinition& definition,
                                      FormatOptions options = {}) {
    std::string out;
    StringSink sink(out);
    Formatter f(sink, options);
    EXPECT_TRUE(definition.describe(f).has_value());
    return out;
}

// Records what it is given and fails on the write numbered `fail_at`
// (counted from 0); descriptions write into it through `formatter`.
class FailingSink final : public TextSink {
public:
    explicit FailingSink(std::size_t fail_at, FormatOptions options = {})
        : formatter(*this, options), fail_at_(fail_at) {}
    SinkResult write(std::string_view text) override {
        if (writes_++ == fail_at_) return tl::unexpected(SinkRefused{});
        written += text;
        return {};
    }

    Formatter formatter;
    std::string written;

private:
    std::size_t fail_at_;
    std::size_t writes_ = 0;
};

}  // namespace blocks::test
