#pragma once
// A GPU layer's result as the renderer's error: the Turkish text of the
// entity renderers with the layer's reason.

#include "client/render/entity_texts.hpp"
#include "client/resources/client_error.hpp"
#include "platform/gpu/gpu.hpp"

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <type_traits>

namespace client::render {

inline resources::ClientError entity_gpu_error(const platform::gpu::Error& e) {
    return resources::client_error_graphics(resources::ClientError::Graphics::Kind::EntityDrawing,
                                            e.display());
}

template <class T>
tl::expected<T, resources::ClientError> checked(platform::gpu::Result<T> r) {
    if (!r) return tl::unexpected(entity_gpu_error(r.error()));
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*r);
    }
}

}  // namespace client::render
