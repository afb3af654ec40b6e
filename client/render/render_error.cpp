#include "client/render/render_error.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::render {

namespace {

std::string invalid_text(const RenderError::Invalid& e) {
    using K = RenderError::Invalid::Kind;
    switch (e.kind) {
        case K::MeshWorkerStart:
            return fmt::format("Ağ örme iş parçacığı başlatılamadı: {}", e.detail);
        case K::MeshWorkersStopped:
            return fmt::format("Ağ örme iş parçacıklarının hepsi durdu, dünya çizilemiyor: {}",
                               e.detail);
        case K::BlockModelsTooLarge:
            return "Ekran kartı / pencere: Blok modelleri çok büyük";
        case K::EntityDrawing:
            return fmt::format("Ekran kartı / pencere: Varlık çizimi kurulamadı: {}", e.detail);
    }
    return {};
}

}  // namespace

std::string RenderError::display() const {
    return resources::error_display(value, invalid_text);
}

std::string RenderError::debug() const {
    return resources::error_debug(value, [](const Invalid& e) {
        return resources::kind_debug("Invalid", e, invalid_text(e));
    });
}

RenderError::RenderError() = default;
RenderError::RenderError(resources::ResourceError error) : value(std::move(error)) {}
RenderError::RenderError(shaders::ShaderError error) : value(std::move(error)) {}
RenderError::RenderError(Value v) : value(std::move(v)) {}
RenderError::RenderError(const RenderError&) = default;
RenderError::RenderError(RenderError&&) noexcept = default;
RenderError& RenderError::operator=(const RenderError&) = default;
RenderError& RenderError::operator=(RenderError&&) noexcept = default;
RenderError::~RenderError() = default;

RenderError render_error(RenderError::Invalid::Kind kind, std::string detail) {
    return RenderError{RenderError::Invalid{kind, std::move(detail)}};
}

}  // namespace client::render
