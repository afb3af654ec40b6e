#pragma once
// The texts the HUD keeps (titles, the action bar, boss-bar names, team
// affixes, objective and score texts, tab header and footer, chat
// messages): server texts as the network side hands them over, held as
// received and flattened only when drawn.

#include "client-net/text/rich_text.hpp"

#include <string>

namespace client::gui {

using HudText = client_net::RichText;

// A literal text in the default style.
HudText literal_text(std::string text);
// Field by field; a dialog behind a click is the same only when shared.
bool same_text(const HudText& a, const HudText& b);

}  // namespace client::gui
