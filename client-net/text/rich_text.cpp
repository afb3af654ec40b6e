#include "client-net/text/rich_text.hpp"

namespace client_net {

SpanStyle::SpanStyle() = default;
SpanStyle::SpanStyle(const SpanStyle&) = default;
SpanStyle::SpanStyle(SpanStyle&&) noexcept = default;
SpanStyle& SpanStyle::operator=(const SpanStyle&) = default;
SpanStyle& SpanStyle::operator=(SpanStyle&&) noexcept = default;
SpanStyle::~SpanStyle() = default;

RichText::RichText() = default;
RichText::RichText(RichTextContent content_, SpanStyle style_, std::vector<RichText> siblings_)
    : content(std::move(content_)), style(std::move(style_)), siblings(std::move(siblings_)) {}
RichText::RichText(const RichText&) = default;
RichText::RichText(RichText&&) noexcept = default;
RichText& RichText::operator=(const RichText&) = default;
RichText& RichText::operator=(RichText&&) noexcept = default;
RichText::~RichText() = default;

}  // namespace client_net
