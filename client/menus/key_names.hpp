#pragma once
// What a key binding's stored key name (the window layer's name of the
// physical key) looks like to the player, and which keys cannot be bound.

#include <string>
#include <string_view>

namespace client::menus {

std::string key_display_name(std::string_view name);
// Escape, F1, F3, F11 and the digit keys 1 to 9 stay with the client.
bool is_reserved_binding_key(std::string_view name);

}  // namespace client::menus
