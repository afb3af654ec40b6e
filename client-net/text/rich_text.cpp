/*
 * Defines the copying, moving and destruction of SpanStyle and RichText, which can hold further
 * texts as hovers, arguments and siblings. Construction is member by member, while both
 * assignments go through the replace helpers. Those take the new value before destroying the old
 * one, so a node can be assigned from one of its own siblings.
 */
#include "client-net/text/rich_text.hpp"
#include "client-net/text/replace.hpp"

namespace client_net {

SpanStyle::SpanStyle() = default;
SpanStyle::SpanStyle(const SpanStyle&) = default;
SpanStyle::SpanStyle(SpanStyle&&) noexcept = default;
// Assigned by replacing the whole text or style: member-wise, the
// assignments would expand the assignment of every nested variant.
SpanStyle& SpanStyle::operator=(const SpanStyle& other) {
    return replace_by_copy(*this, other);
}
SpanStyle& SpanStyle::operator=(SpanStyle&& other) noexcept {
    return replace_by_move(*this, other);
}
SpanStyle::~SpanStyle() = default;

RichText::RichText() = default;
RichText::RichText(RichTextContent content_, SpanStyle style_, std::vector<RichText> siblings_)
    : content(std::move(content_)), style(std::move(style_)), siblings(std::move(siblings_)) {}
RichText::RichText(const RichText&) = default;
RichText::RichText(RichText&&) noexcept = default;
RichText& RichText::operator=(const RichText& other) {
    return replace_by_copy(*this, other);
}
RichText& RichText::operator=(RichText&& other) noexcept {
    return replace_by_move(*this, other);
}
RichText::~RichText() = default;

}  // namespace client_net
