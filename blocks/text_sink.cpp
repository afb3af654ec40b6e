/*
 * Implements padding and indentation on top of a sink. Both pass text on in pieces and return the
 * first failure at once, so earlier pieces stay written.
 */
#include "blocks/text_sink.hpp"

namespace blocks {
namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the first `count` code points of the text (all of it when it
// has fewer), and how many code points that is.
std::pair<std::size_t, std::size_t> prefix_of(std::string_view text, std::size_t count) {
    std::size_t points = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested before advancing, so a count of 0 takes no bytes; otherwise whole code points are
        // taken, never part of one.
        if (points == count) break;
        ++i;
        while (i < text.size() && is_continuation(text[i])) ++i;
        ++points;
    }
    return {i, points};
}

WriteResult write_fill(TextSink& sink, std::string_view fill, std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
        if (auto r = sink.write(fill); !r) return r;
    }
    return {};
}

}  // namespace

WriteResult write_padded(TextSink& sink, std::string_view text) {
    const FormatOptions& o = sink.options();
    if (!o.width && !o.precision) return sink.write(text);
    // Text never has more code points than bytes, so its size serves as no limit.
    auto [bytes, points] = prefix_of(text, o.precision.value_or(text.size()));
    text = text.substr(0, bytes);
    // Returning here also keeps the unsigned subtraction below from wrapping.
    if (!o.width || points >= *o.width) return sink.write(text);
    std::size_t padding = *o.width - points;
    std::size_t before = 0;
    switch (o.align) {
        case Align::Unset:
        case Align::Left:
            break;
        case Align::Right:
            before = padding;
            break;
        case Align::Center:
            // An odd rest goes to the right: padding 3 gives 1 before and 2 after.
            before = padding / 2;
            break;
    }
    if (auto r = write_fill(sink, o.fill_text(), before); !r) return r;
    if (auto r = sink.write(text); !r) return r;
    return write_fill(sink, o.fill_text(), padding - before);
}

// The line-start flag lasts between calls, so a line written in several pieces is indented once.
WriteResult IndentSink::write(std::string_view text) {
    while (!text.empty()) {
        if (at_line_start_) {
            if (auto r = inner_.write("    "); !r) return r;
        }
        auto nl = text.find('\n');
        // The newline stays with its line, so each round consumes at least one character.
        std::string_view line = nl == std::string_view::npos ? text : text.substr(0, nl + 1);
        at_line_start_ = line.back() == '\n';
        if (auto r = inner_.write(line); !r) return r;
        text.remove_prefix(line.size());
    }
    return {};
}

}  // namespace blocks
