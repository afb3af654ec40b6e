#pragma once
// The GUI library's error: an image, atlas or pipeline of the GUI that
// cannot be made, or the error of a lower library that stopped it. Its
// texts are in texts.cpp.

#include "client/pack_shaders/shader_error.hpp"
#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client::gui {

struct GuiCases {
    // Something the GUI needs is missing or beyond its limits.
    struct Invalid {
        enum class Kind : std::uint8_t {
            MissingGameFile,       // subject: the path
            AtlasOverflow,         // subject: what; first, second: its width and height
            GuiTextureTooLarge,    // first: the texture's side; second: the device's limit
            NoPipelineDefinition,  // subject: the pipeline
            NoVertexFormat,        // subject: the format
            NoDynamicTransforms
        };
        Kind kind = Kind::MissingGameFile;
        std::string subject;
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    using Value = std::variant<resources::ResourceError, shaders::ShaderError, Invalid>;
};
using GuiError = resources::LibraryError<GuiCases>;

}  // namespace client::gui

extern template class client::resources::LibraryError<client::gui::GuiCases>;
