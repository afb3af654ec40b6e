#pragma once
// The world renderer's error: mesh workers that did not start or all
// stopped, block models beyond the GPU's index range and entity drawing
// that could not be set up, or the error of a lower library that stopped
// the renderer. Its texts are in render_error.cpp.

#include "client/pack_shaders/shader_error.hpp"
#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client::render {

struct RenderCases {
    struct Invalid {
        enum class Kind : std::uint8_t {
            MeshWorkerStart,     // detail: the system's reason
            MeshWorkersStopped,  // detail: the last stopped worker's reason
            BlockModelsTooLarge,
            EntityDrawing  // detail: the GPU layer's text
        };
        Kind kind = Kind::MeshWorkerStart;
        std::string detail;
    };
    using Value = std::variant<resources::ResourceError, shaders::ShaderError, Invalid>;
};
using RenderError = resources::LibraryError<RenderCases>;

RenderError render_error(RenderError::Invalid::Kind kind, std::string detail = {});

}  // namespace client::render

extern template class client::resources::LibraryError<client::render::RenderCases>;
