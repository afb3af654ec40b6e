/*
 * Fills in the small GPU descriptors for samplers and bind group layouts, so that a caller names
 * only the binding number and, where they vary, the shader stages or the filter between mip
 * levels.
 */
#include "client/render/world/descriptors.hpp"

#include <utility>

namespace client::render {

namespace gpu = platform::gpu;
using gpu::ShaderStage;

gpu::SamplerDescriptor nearest_sampler(std::string label, gpu::FilterMode between_levels) {
    gpu::SamplerDescriptor d;
    d.label = std::move(label);
    d.mag_filter = gpu::FilterMode::Nearest;
    d.min_filter = gpu::FilterMode::Nearest;
    // Within one level texels stay unblended; only the step between levels is the caller's choice.
    d.mipmap_filter = between_levels;
    return d;
}

gpu::BindGroupLayoutEntry uniform_entry(std::uint32_t binding, ShaderStage stages) {
    return {binding, stages, gpu::BufferBindingLayout{}};
}
gpu::BindGroupLayoutEntry texture_entry(std::uint32_t binding) {
    return {binding, ShaderStage::Fragment, gpu::TextureBindingLayout{}};
}
gpu::BindGroupLayoutEntry sampler_entry(std::uint32_t binding) {
    return {binding, ShaderStage::Fragment, gpu::SamplerBindingLayout{}};
}

}  // namespace client::render
