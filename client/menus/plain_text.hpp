#pragma once
// A server text as one plain string: what its spans say, with the objects
// it draws (sprites, heads) written out in brackets.

#include "client/gui/styled_text.hpp"

#include <cstdint>
#include <string>

namespace client::menus {

std::string component_plain_text(const gui::TextContext& context, const client_net::RichText& text);
// Appends; parts deeper than 64 levels are left out.
void component_plain_text_into(const gui::TextContext& context, const client_net::RichText& text,
                               std::string& out, std::uint32_t depth);

}  // namespace client::menus
