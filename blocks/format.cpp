/*
 * Connects the debug descriptions to {fmt}: each format method hands its inherited options and a
 * callback that describes the value to calyra_core::format_description.
 */
#include "blocks/format.hpp"

fmt::format_context::iterator fmt::formatter<blocks::BlockState>::format(
    blocks::BlockState state, fmt::format_context& ctx) const {
    return calyra_core::format_description(
        ctx, options, [&](calyra_core::Formatter& f) { return blocks::describe(state, f); });
}

fmt::format_context::iterator fmt::formatter<blocks::BlockDefinition>::format(
    const blocks::BlockDefinition& definition, fmt::format_context& ctx) const {
    // A definition describes itself through a member function, where the other two use
    // blocks::describe.
    return calyra_core::format_description(
        ctx, options, [&](calyra_core::Formatter& f) { return definition.describe(f); });
}

fmt::format_context::iterator fmt::formatter<blocks::FluidState>::format(
    const blocks::FluidState& fluid, fmt::format_context& ctx) const {
    return calyra_core::format_description(
        ctx, options, [&](calyra_core::Formatter& f) { return blocks::describe(fluid, f); });
}
