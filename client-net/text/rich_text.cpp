#include "client-net/text/rich_text.hpp"

namespace client_net {

SpanStyle::SpanStyle() = default;
SpanStyle::SpanStyle(const SpanStyle&) = default;
SpanStyle::SpanStyle(SpanStyle&&) noexcept = default;
// Assignments replace the text or style whole: the copy copies, then
// moves; the move takes the other, destroys this one and moves it in.
// Member-wise, they would expand the assignment of every nested variant.
SpanStyle& SpanStyle::operator=(const SpanStyle& other) {
    if (this != &other) *this = SpanStyle(other);
    return *this;
}
SpanStyle& SpanStyle::operator=(SpanStyle&& other) noexcept {
    if (this != &other) {
        SpanStyle taken(std::move(other));  // other may live inside this one
        std::destroy_at(this);
        std::construct_at(this, std::move(taken));
    }
    return *this;
}
SpanStyle::~SpanStyle() = default;

RichText::RichText() = default;
RichText::RichText(RichTextContent content_, SpanStyle style_, std::vector<RichText> siblings_)
    : content(std::move(content_)), style(std::move(style_)), siblings(std::move(siblings_)) {}
RichText::RichText(const RichText&) = default;
RichText::RichText(RichText&&) noexcept = default;
RichText& RichText::operator=(const RichText& other) {
    if (this != &other) *this = RichText(other);
    return *this;
}
RichText& RichText::operator=(RichText&& other) noexcept {
    if (this != &other) {
        RichText taken(std::move(other));  // other may live inside this one
        std::destroy_at(this);
        std::construct_at(this, std::move(taken));
    }
    return *this;
}
RichText::~RichText() = default;

}  // namespace client_net
