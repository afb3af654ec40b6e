/*
 * Makes the renderer's own errors and their Turkish display texts, one per kind, with the detail
 * appended except for oversized block models; case_debug passes that same text on to the shared
 * debug formatter.
 */
#include "client/render/render_error.hpp"

#include "client/resources/library_error_members.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::render {

// The case's texts, which the error finds by its type.
std::string case_display(const RenderCases::Invalid& e) {
    using K = RenderCases::Invalid::Kind;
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
    // Reached only when kind holds a value outside the enumerators, since each case returns.
    return {};
}

std::string case_debug(const RenderCases::Invalid& e) {
    return resources::kind_debug("Invalid", e, case_display(e));
}

}  // namespace client::render

// The header declares this instantiation extern, so other sources link to the members generated
// here. It stands outside client::render because the template belongs to client::resources.
template class client::resources::LibraryError<client::render::RenderCases>;

namespace client::render {

RenderError render_error(RenderError::Invalid::Kind kind, std::string detail) {
    return RenderError{RenderError::Invalid{kind, std::move(detail)}};
}

}  // namespace client::render
