#pragma once
// The components the world and system tests share.

#include <string>
#include <tuple>

namespace ecs_fixtures {

struct Pos {
    double x = 0;
    bool operator==(const Pos&) const = default;
};
struct Vel {
    double x = 0;
};
struct Name {
    std::string value;
};
struct Marker {};
struct Counter {
    int value = 0;
};

struct Body {
    Pos pos;
    Vel vel;
    auto into_components() && { return std::tuple{pos, vel}; }
};

}  // namespace ecs_fixtures
