#pragma once
// Descriptors the renderers build for their bind groups and samplers.

#include "platform/gpu/gpu.hpp"

#include <cstdint>
#include <string>

namespace client::render {

platform::gpu::SamplerDescriptor nearest_sampler(std::string label,
                                                 platform::gpu::FilterMode between_levels);
platform::gpu::BindGroupLayoutEntry uniform_entry(std::uint32_t binding,
                                                  platform::gpu::ShaderStage stages);
// A fragment-stage texture or sampler binding.
platform::gpu::BindGroupLayoutEntry texture_entry(std::uint32_t binding);
platform::gpu::BindGroupLayoutEntry sampler_entry(std::uint32_t binding);

}  // namespace client::render
