#pragma once
// The session core's plugins, their events and the systems other code
// orders against. Each plugin has a header of its own; this one gathers
// them with the packet sets they work on.

#include "calyra-chat/component.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/base.hpp"
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/chunks.hpp"
#include "calyra-client/plugins/client_information.hpp"
#include "calyra-client/plugins/connection/read.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/login.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/plugins/packet/login/events/requests.hpp"
#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-client/plugins/packet/send_events.hpp"
#include "calyra-client/plugins/pong.hpp"
#include "calyra-client/plugins/task_pool.hpp"
#include "calyra-client/plugins/tick.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "calyra-protocol/read/error.hpp"
#include "platform/ecs/ecs.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/task.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
