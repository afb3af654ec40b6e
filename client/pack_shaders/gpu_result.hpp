#pragma once
// A GPU layer's result as the client's error: the one conversion for every
// library that makes something on the GPU. The error keeps the layer's text,
// under the kind that says what was being set up.

#include "client/pack_shaders/shader_error.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <string_view>
#include <type_traits>

namespace client::shaders {

using GpuErrorKind = ShaderError::Graphics::Kind;

// `subject` names what was being made, for the kinds whose text shows it.
ShaderError gpu_error(const platform::gpu::Error& error, GpuErrorKind kind = GpuErrorKind::Gpu,
                      std::string_view subject = {});

template <class T>
tl::expected<T, ShaderError> gpu(platform::gpu::Result<T> result,
                                 GpuErrorKind kind = GpuErrorKind::Gpu,
                                 std::string_view subject = {}) {
    if (!result) return tl::unexpected(gpu_error(result.error(), kind, subject));
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*result);
}

}  // namespace client::shaders
