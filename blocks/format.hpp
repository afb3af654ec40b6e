#pragma once
// {fmt} formatters for the debug forms of block states, definitions and fluid
// states: "{}" gives the one-line form and "{:#}" the multi-line one; a width,
// fill, alignment or precision reaches the boolean values alone.

#include "blocks/block_definition.hpp"
#include "blocks/block_state.hpp"
#include "blocks/fluid.hpp"
#include "blocks/text_sink.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <optional>

namespace blocks {

// The replacement field of a {fmt} formatter for a type with a debug form:
// "[[fill]align]['#'][width]['.'precision]". "{}" asks for the one-line
// form, "{:#}" for the multi-line one.
struct DebugFormatSpec {
    FormatOptions options;

    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        const auto end = ctx.end();
        auto align_of = [](char c) {
            return c == '<'   ? Align::Left
                   : c == '>' ? Align::Right
                   : c == '^' ? Align::Center
                              : Align::Unset;
        };
        if (it != end && *it != '}') {
            // A fill is one code point followed by an alignment.
            auto lead = static_cast<unsigned char>(*it);
            std::size_t cp = lead < 0x80         ? 1
                             : lead >> 5 == 0x6  ? 2
                             : lead >> 4 == 0xE  ? 3
                             : lead >> 3 == 0x1E ? 4
                                                 : 1;
            if (static_cast<std::size_t>(end - it) > cp && align_of(it[cp]) != Align::Unset) {
                for (std::size_t i = 0; i < cp; ++i) options.fill[i] = it[i];
                options.fill_size = static_cast<std::uint8_t>(cp);
                it += cp;
                options.align = align_of(*it++);
            } else if (align_of(*it) != Align::Unset) {
                options.align = align_of(*it++);
            }
        }
        if (it != end && *it == '#') {
            options.alternate = true;
            ++it;
        }
        auto number = [&](std::optional<std::size_t>& out) {
            if (it == end || *it < '0' || *it > '9') return;
            std::size_t n = 0;
            while (it != end && *it >= '0' && *it <= '9') {
                n = n * 10 + static_cast<std::size_t>(*it - '0');
                if (n > 0xFFFF) throw fmt::format_error("width or precision too large");
                ++it;
            }
            out = n;
        };
        number(options.width);
        if (it != end && *it == '.') {
            ++it;
            number(options.precision);
            if (!options.precision) throw fmt::format_error("missing precision");
        }
        if (it != end && *it != '}') throw fmt::format_error("invalid format spec");
        return it;
    }
};

}  // namespace blocks

template <>
struct fmt::formatter<blocks::BlockState> : blocks::DebugFormatSpec {
    fmt::format_context::iterator format(blocks::BlockState state, fmt::format_context& ctx) const;
};

template <>
struct fmt::formatter<blocks::BlockDefinition> : blocks::DebugFormatSpec {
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
struct fmt::formatter<blocks::FluidState> : blocks::DebugFormatSpec {
    fmt::format_context::iterator format(const blocks::FluidState& fluid,
                                         fmt::format_context& ctx) const;
};
