#pragma once
// The GUI library's error: an image, atlas or pipeline of the GUI that
// cannot be made, or the error of a lower library that stopped it. Its
// texts are in texts.cpp.

#include "client/resources/error_case.hpp"
#include "client/resources/resource_error.hpp"
#include "client/shaders/shader_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace client::gui {

struct GuiError {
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

    // Defined in the library, as the lower libraries' errors are.
    GuiError();
    // A lower library's error on its way up (what TRY hands on).
    GuiError(resources::ResourceError error);  // NOLINT(google-explicit-constructor)
    GuiError(shaders::ShaderError error);      // NOLINT(google-explicit-constructor)
    explicit GuiError(Value value);
    GuiError(const GuiError&);
    GuiError(GuiError&&) noexcept;
    GuiError& operator=(const GuiError&);
    GuiError& operator=(GuiError&&) noexcept;
    ~GuiError();

    Value value;

    std::string display() const;
    std::string debug() const;
    std::optional<std::error_code> cause() const { return resources::carried_cause(value); }

    template <class Case>
    const Case* as() const {
        return resources::find_error_case<Case>(value);
    }
};

}  // namespace client::gui
