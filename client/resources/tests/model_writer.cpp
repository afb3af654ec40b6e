/*
 * Builds model and item JSON by joining strings. The setters of Cubes store their values and
 * return the object, so calls chain, and json() turns the stored state into text at the end.
 * Setters that share state replace each other's work: faces and own_textures both write the face
 * names, textures and own_textures both write the variables, and the last call wins. Strings go in
 * without escaping, so they must hold nothing that JSON would need escaped.
 */
#include "client/resources/tests/model_writer.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::resources::testing {

Cubes& Cubes::side(float pixels) {
    side_ = pixels;
    return *this;
}

Cubes& Cubes::at(std::function<std::array<float, 3>(std::size_t)> corner) {
    at_ = std::move(corner);
    return *this;
}

Cubes& Cubes::faces(const std::vector<std::string_view>& names, std::string_view texture,
                    std::string_view others) {
    // Each call rewrites all six slots, so a second call does not add to the first. A name that is
    // not in cube_faces matches nothing.
    for (std::size_t k = 0; k < cube_faces.size(); ++k)
        faces_[k] =
            std::find(names.begin(), names.end(), cube_faces[k]) != names.end() ? texture : others;
    return *this;
}

Cubes& Cubes::own_textures(std::string_view prefix) {
    textures_.clear();
    for (std::size_t k = 0; k < cube_faces.size(); ++k) {
        // With the prefix `block/t`, the down face (k = 0) names `#f0` and the variable `f0` names
        // `block/t0`.
        faces_[k] = fmt::format("#f{}", k);
        textures_.emplace_back(fmt::format("f{}", k), fmt::format("{}{}", prefix, k));
    }
    return *this;
}

Cubes& Cubes::parent(std::string model) {
    parent_ = std::move(model);
    return *this;
}

Cubes& Cubes::textures(std::vector<std::pair<std::string, std::string>> variables) {
    textures_ = std::move(variables);
    return *this;
}

Cubes& Cubes::display(std::string json) {
    display_ = std::move(json);
    return *this;
}

std::string Cubes::json() const {
    std::string out = "{";
    // Each optional member ends with its own comma, which stays valid because `elements` always
    // follows.
    if (!parent_.empty()) out += fmt::format(R"("parent":"{}",)", parent_);
    if (!textures_.empty()) {
        out += R"("textures":{)";
        for (std::size_t i = 0; i < textures_.size(); ++i)
            out += fmt::format(R"({}"{}":"{}")", i ? "," : "", textures_[i].first,
                               textures_[i].second);
        out += "},";
    }
    if (!display_.empty()) out += fmt::format(R"("display":{},)", display_);
    out += R"("elements":[)";
    const bool faced = std::any_of(faces_.begin(), faces_.end(),
                                   [](const std::string& texture) { return !texture.empty(); });
    for (std::size_t i = 0; i < count_; ++i) {
        const std::array<float, 3> p = at_ ? at_(i) : std::array<float, 3>{};
        out += fmt::format(R"({}{{"from":[{},{},{}],"to":[{},{},{}])", i ? "," : "", p[0], p[1],
                           p[2], p[0] + side_, p[1] + side_, p[2] + side_);
        if (faced) {
            out += R"(,"faces":{)";
            // The index cannot decide the comma, since left-out faces are skipped: with `up`
            // alone, the first one written has k = 1.
            bool first = true;
            for (std::size_t k = 0; k < cube_faces.size(); ++k) {
                if (faces_[k].empty()) continue;
                out += fmt::format(R"({}"{}":{{"texture":"{}"}})", first ? "" : ",", cube_faces[k],
                                   faces_[k]);
                first = false;
            }
            out += "}";
        }
        out += "}";
    }
    return out + "]}";
}

std::string model_node(std::string_view model) {
    return fmt::format(R"({{"type":"model","model":"{}"}})", model);
}

std::string composite(std::initializer_list<std::pair<std::string_view, std::size_t>> runs) {
    std::string out = R"({"type":"composite","models":[)";
    // The flag spans both loops, so a run of zero copies at the start leaves no stray comma. Runs
    // of {a, 2} and {b, 1} list a, a, b.
    bool first = true;
    for (const auto& [model, times] : runs)
        for (std::size_t i = 0; i < times; ++i) {
            out += (first ? "" : ",") + model_node(model);
            first = false;
        }
    return out + "]}";
}

std::string composite_of(std::string_view model, std::size_t copies) {
    return composite({{model, copies}});
}

std::string item_definition(std::string_view node) {
    // The node goes in as raw JSON, so it must be a whole value such as model_node returns, not a
    // bare model name.
    return fmt::format(R"({{"model":{}}})", node);
}

}  // namespace client::resources::testing
