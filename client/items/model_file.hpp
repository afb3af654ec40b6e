#pragma once
// Block and item model files ("models/<path>.json") as the item-model side
// reads them (resources/model_file.hpp, the item models' use): the records
// keep exactly what the file says, absent values apart from empty ones;
// parents, texture variables, units and display names are the resolver's
// business.
//
// Reading rules (shared with the item definitions): an object's keys are
// matched exactly and unknown ones skipped with their value; a key given
// twice fails; a record may also be an array of its values in key order,
// cut short after the last required one; at most 127 containers that are
// read may be open at once (skipped values do not count); only whitespace
// may follow the document.

#include "client/resources/model_file.hpp"
#include "platform/json/error.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <string_view>

namespace client::items {

namespace json = platform::json;

using TextureName = resources::ModelTexture<resources::ModelUse::Item>;
using RawFace = resources::ModelFace<resources::ModelUse::Item>;
using RawFaces = resources::NamedFaces;
using RawRotation = resources::ModelRotation<resources::ModelUse::Item>;
using RawElement = resources::ModelElement<resources::ModelUse::Item>;
using RawTransform = resources::ModelTransform;
using RawModel = resources::ModelFile<resources::ModelUse::Item>;
using resources::face_names;

// The complete bytes of one model file as a RawModel, or the first fault
// with its line and column; never a partial model. No state: any thread.
tl::expected<RawModel, json::Error> parse_model_json(std::string_view text);

// The nesting limit of both readers: opening this many containers at once fails.
inline constexpr json::ReadOptions item_file_read_options{.max_depth = 128};

}  // namespace client::items
