#pragma once
// The install pipeline and the client's start, as the play command uses them.

#include "app/launcher/play.hpp"

namespace app_shell {
app_launcher::PlayServices play_services();
}
