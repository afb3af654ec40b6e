/*
 * Builds the debug text of a fluid state by passing its kind, amount and falling flag, in that
 * order, to a RecordBuilder on the caller's sink.
 */
#include "blocks/fluid.hpp"

#include <charconv>

namespace blocks {

std::string_view fluid_kind_name(FluidKind kind) noexcept {
    switch (kind) {
        case FluidKind::Empty:
            return "Empty";
        case FluidKind::Water:
            return "Water";
        case FluidKind::Lava:
            return "Lava";
    }
    return "Empty";
}

SinkResult describe(const FluidState& fluid, Formatter& sink) {
    // Room for any std::uint8_t, at most "255". to_chars adds no terminator, so the length comes
    // from end.
    char amount[4];
    auto end = std::to_chars(amount, amount + sizeof amount, fluid.amount).ptr;
    return RecordBuilder(sink, "FluidState")
        .field_with("kind", [&](Formatter& to) { return to.write(fluid_kind_name(fluid.kind)); })
        .field_with("amount",
                    [&](Formatter& to) {
                        return to.write({amount, static_cast<std::size_t>(end - amount)});
                    })
        .field_with(
            "falling",
            [&](Formatter& to) { return write_padded(to, fluid.falling ? "true" : "false"); })
        .finish();
}

}  // namespace blocks
