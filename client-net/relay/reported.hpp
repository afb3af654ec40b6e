#pragma once
// What the relay last reported of each other player and each entity.

#include "client-net/messages.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace client_net::relay {

struct ReportedActor {};
struct ReportedEntity {};

using ActorTable = std::unordered_map<std::int32_t, ReportedActor>;
using EntityTable = std::unordered_map<std::int32_t, ReportedEntity>;

// Empty the table; one removal per former entry, in ascending id order.
std::vector<NetEvent> sorted_ids(ActorTable& table);
std::vector<NetEvent> sorted_entity_ids(EntityTable& table);

}  // namespace client_net::relay
