#pragma once
// {fmt} formatters for the debug forms of block states, definitions and fluid
// states: "{}" gives the one-line form and "{:#}" the multi-line one; a width,
// fill, alignment or precision reaches the boolean values alone.

#include "blocks/block_definition.hpp"
#include "blocks/block_state.hpp"
#include "blocks/fluid.hpp"
#include "calyra-core/describe.hpp"

#include <fmt/format.h>

template <>
struct fmt::formatter<blocks::BlockState> : calyra_core::DescriptionSpec {
    fmt::format_context::iterator format(blocks::BlockState state, fmt::format_context& ctx) const;
};

template <>
struct fmt::formatter<blocks::BlockDefinition> : calyra_core::DescriptionSpec {
    fmt::format_context::iterator format(const blocks::BlockDefinition& definition,
                                         fmt::format_context& ctx) const;
};

template <>
struct fmt::formatter<blocks::FluidKind> : fmt::formatter<std::string_view> {
    auto format(blocks::FluidKind kind, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(blocks::fluid_kind_name(kind), ctx);
    }
};

template <>
struct fmt::formatter<blocks::FluidState> : calyra_core::DescriptionSpec {
    fmt::format_context::iterator format(const blocks::FluidState& fluid,
                                         fmt::format_context& ctx) const;
};
