#include "blocks/format.hpp"

#include "platform/base/try.hpp"

#include <algorithm>

namespace {

// A text sink over a {fmt} output.
class FormatSink final : public blocks::TextSink {
public:
    FormatSink(fmt::format_context::iterator out, const blocks::FormatOptions& options)
        : out_(out), options_(options) {}
    blocks::WriteResult write(std::string_view text) override {
        out_ = std::copy(text.begin(), text.end(), out_);
        return {};
    }
    const blocks::FormatOptions& options() const override { return options_; }
    fmt::format_context::iterator out() const { return out_; }

private:
    fmt::format_context::iterator out_;
    const blocks::FormatOptions& options_;
};

}  // namespace

fmt::format_context::iterator fmt::formatter<blocks::BlockState>::format(
    blocks::BlockState state, fmt::format_context& ctx) const {
    FormatSink sink(ctx.out(), options);
    platform::must(blocks::describe(state, sink));
    return sink.out();
}

fmt::format_context::iterator fmt::formatter<blocks::BlockDefinition>::format(
    const blocks::BlockDefinition& definition, fmt::format_context& ctx) const {
    FormatSink sink(ctx.out(), options);
    platform::must(definition.describe(sink));
    return sink.out();
}

fmt::format_context::iterator fmt::formatter<blocks::FluidState>::format(
    const blocks::FluidState& fluid, fmt::format_context& ctx) const {
    FormatSink sink(ctx.out(), options);
    platform::must(blocks::describe(fluid, sink));
    return sink.out();
}
