#pragma once
// The session core interface over calyra_client::Session.

#include "client-net/thread/session_core.hpp"

namespace client_net {

SessionStarter calyra_session_starter();

}  // namespace client_net
