#pragma once
// Block model files ("assets/<namespace>/models/<path>.json") as read: the
// records hold what the file says, unresolved (parents, texture variables,
// face and cull directions are worked out by the model resolver). Numbers
// are stored as read, with no range checks, except that a float beyond the
// f32 range is refused rather than read as an infinity.

#include "client/resources/layers.hpp"
#include "client/resources/model_file.hpp"
#include "client/resources/model_refusals.hpp"
#include "client/resources/resource_error.hpp"
#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::resources {

namespace json = platform::json;

using RawTexture = ModelTexture<ModelUse::Block>;
using RawRotation = ModelRotation<ModelUse::Block>;
using RawFace = ModelFace<ModelUse::Block>;
using RawElement = ModelElement<ModelUse::Block>;
using RawModel = ModelFile<ModelUse::Block>;

// One model file's bytes (UTF-8 JSON) as a RawModel, or the JSON fault with
// its line and column; never a partial model.
tl::expected<RawModel, json::Error> read_raw_model(std::string_view text);

// Reads "assets/<namespace>/models/<path>.json" through the layers within
// the element budget, as every road does (model_refusals.hpp): the model,
// nothing when no layer holds the path or when it is refused with no copy
// within the budget (`refusals` then tells it apart), or the layer's read
// error unchanged, or a JSON error naming the path.
tl::expected<std::optional<RawModel>, ResourceError> read_block_model_json(
    const ResourceLayers& layers, std::string_view path, ModelRefusals& refusals);

}  // namespace client::resources
