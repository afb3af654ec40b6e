#pragma once
// Test-side writers of a pack's model files and item definitions as JSON
// text: models of many cubes and composites of many copies, the shapes
// with which the tests and benchmarks load the element, stack and face
// budgets.

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::resources::testing {

// The faces of a model element, in the order they are written.
inline constexpr std::array<std::string_view, 6> cube_faces{"down",  "up",   "north",
                                                            "south", "west", "east"};

// A model file of `count` cubes: by default full ones at the origin, each
// over the one before, whose six faces name `#all`, which is block/stone.
class Cubes {
public:
    explicit Cubes(std::size_t count = 1) : count_(count) {}

    Cubes& side(float pixels);
    // The lowest corner of cube `i`.
    Cubes& at(std::function<std::array<float, 3>(std::size_t)> corner);
    // The faces `names` lists name `texture`, the others `others`; an empty
    // texture leaves a face out, and with every face out the elements have
    // no faces.
    Cubes& faces(const std::vector<std::string_view>& names, std::string_view texture,
                 std::string_view others);
    // A texture of its own on each face: face k names `#f<k>`, the
    // variable `f<k>` names `<prefix><k>`, and no other variable is left.
    Cubes& own_textures(std::string_view prefix);
    Cubes& parent(std::string model);
    // The texture variables and what they name; with none the model has no
    // textures member.
    Cubes& textures(std::vector<std::pair<std::string, std::string>> variables);
    // The display member's JSON value.
    Cubes& display(std::string json);

    std::string json() const;

private:
    std::size_t count_;
    float side_ = 16;
    std::function<std::array<float, 3>(std::size_t)> at_;
    std::array<std::string, 6> faces_{"#all", "#all", "#all", "#all", "#all", "#all"};
    std::string parent_;
    std::vector<std::pair<std::string, std::string>> textures_{{"all", "block/stone"}};
    std::string display_;
};

// An item model node drawing `model`.
std::string model_node(std::string_view model);
// A composite node listing each model its number of times, in order.
std::string composite(std::initializer_list<std::pair<std::string_view, std::size_t>> runs);
// A composite node of `copies` of one model.
std::string composite_of(std::string_view model, std::size_t copies);
// An item definition file whose model is `node`.
std::string item_definition(std::string_view node);

}  // namespace client::resources::testing
