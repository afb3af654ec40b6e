#pragma once
// The world renderer's error: mesh workers that did not start or all
// stopped, block models beyond the GPU's index range and entity drawing
// that could not be set up, or the error of a lower library that stopped
// the renderer. Its texts are in render_error.cpp.

#include "client/resources/error_case.hpp"
#include "client/resources/resource_error.hpp"
#include "client/shaders/shader_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace client::render {

struct RenderError {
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

    // Defined in the library, as the lower libraries' errors are.
    RenderError();
    // A lower library's error on its way up (what TRY hands on).
    RenderError(resources::ResourceError error);  // NOLINT(google-explicit-constructor)
    RenderError(shaders::ShaderError error);      // NOLINT(google-explicit-constructor)
    explicit RenderError(Value value);
    RenderError(const RenderError&);
    RenderError(RenderError&&) noexcept;
    RenderError& operator=(const RenderError&);
    RenderError& operator=(RenderError&&) noexcept;
    ~RenderError();

    Value value;

    std::string display() const;
    std::string debug() const;
    std::optional<std::error_code> cause() const { return resources::carried_cause(value); }

    template <class Case>
    const Case* as() const {
        return resources::find_error_case<Case>(value);
    }
};

RenderError render_error(RenderError::Invalid::Kind kind, std::string detail = {});

}  // namespace client::render
