#pragma once
// The entity-component runtime in one include: the store, queries, systems,
// commands, messages, observers, schedules, plugins and time.

#include "platform/ecs/app.hpp"
#include "platform/ecs/commands.hpp"
#include "platform/ecs/entity.hpp"
#include "platform/ecs/message.hpp"
#include "platform/ecs/observer.hpp"
#include "platform/ecs/query.hpp"
#include "platform/ecs/schedule.hpp"
#include "platform/ecs/system.hpp"
#include "platform/ecs/time.hpp"
#include "platform/ecs/world.hpp"
