#pragma once
// The runtime layer's texts for the player's console.

#include <string_view>

namespace platform::rt::texts {

// A thread left to the process's end; {} is its name.
inline constexpr std::string_view thread_left_at_exit =
    "Uyarı: {} iş parçacığı zamanında durmadı; kapanışta bırakıldı.";

}  // namespace platform::rt::texts
