#pragma once
// Creates a renderer's GPU objects one after another into the places that
// keep them, holding on to the first failure: once one creation has failed,
// the later ones do nothing, and the caller checks once at the end. Each
// creation is compiled once here, so a renderer that sets up twenty objects
// does not expand twenty result checks and error moves of its own.

#include "platform/gpu/gpu.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::gpu {

class ObjectBuilder {
public:
    explicit ObjectBuilder(Device& device) : device_(device) {}

    void shader(ShaderModule& out, std::string_view label, std::span<const std::uint32_t> spirv);
    void buffer(Buffer& out, std::string_view label, std::uint64_t size, BufferUsage usage);
    void texture(Texture& out, const TextureDescriptor& descriptor);
    void texture_with_data(Texture& out, const TextureDescriptor& descriptor,
                           std::span<const std::byte> contents);
    // A view of the whole texture.
    void view(TextureView& out, const Texture& texture);
    void view(TextureView& out, const Texture& texture, const TextureViewDescriptor& descriptor);
    void sampler(Sampler& out, const SamplerDescriptor& descriptor);
    void bind_group_layout(BindGroupLayout& out, std::string_view label,
                           std::span<const BindGroupLayoutEntry> entries);
    void pipeline_layout(PipelineLayout& out, std::string_view label,
                         std::span<const BindGroupLayout* const> layouts);
    void render_pipeline(RenderPipeline& out, const RenderPipelineDescriptor& descriptor);
    void write_buffer(const Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data);

    bool failed() const { return error_.has_value(); }
    // The first failure, if any.
    Result<void> result() const;

private:
    Device& device_;
    std::optional<Error> error_;
};

}  // namespace platform::gpu
