/*
 * Passes each call on to the device, a texture or the queue, and sorts the outcome: a finished
 * object moves into the caller's variable, a failure moves into error_. While error_ is set, each
 * of these calls returns before it reaches the device, so a call may use the outputs of earlier
 * ones without testing them. An output that was skipped keeps whatever it held before. The caller
 * asks result() after the last call and uses the objects only if it succeeded.
 */
#include "platform/gpu/builder.hpp"

#include <string>
#include <utility>
#include <vector>

namespace platform::gpu {

namespace {

// Leaves out untouched when the creation failed. It would overwrite an earlier error, so callers
// must test error_ first; that test is what preserves the first failure.
template <class T>
void take(Result<T>&& made, T& out, std::optional<Error>& error) {
    if (made)
        out = std::move(*made);
    else
        error = std::move(made).error();
}

}  // namespace

void ObjectBuilder::shader(ShaderModule& out, std::string_view label,
                           std::span<const std::uint32_t> spirv) {
    if (!error_) take(device_.create_shader_module(std::string(label), spirv), out, error_);
}

void ObjectBuilder::buffer(Buffer& out, std::string_view label, std::uint64_t size,
                           BufferUsage usage) {
    if (!error_) take(device_.create_buffer({std::string(label), size, usage}), out, error_);
}

void ObjectBuilder::texture(Texture& out, const TextureDescriptor& descriptor) {
    if (!error_) take(device_.create_texture(descriptor), out, error_);
}

void ObjectBuilder::texture_with_data(Texture& out, const TextureDescriptor& descriptor,
                                      std::span<const std::byte> contents) {
    if (!error_) take(device_.create_texture_with_data(descriptor, contents), out, error_);
}

void ObjectBuilder::view(TextureView& out, const Texture& texture) {
    if (!error_) take(texture.create_view(), out, error_);
}

void ObjectBuilder::view(TextureView& out, const Texture& texture,
                         const TextureViewDescriptor& descriptor) {
    if (!error_) take(texture.create_view(descriptor), out, error_);
}

void ObjectBuilder::sampler(Sampler& out, const SamplerDescriptor& descriptor) {
    if (!error_) take(device_.create_sampler(descriptor), out, error_);
}

void ObjectBuilder::bind_group_layout(BindGroupLayout& out, std::string_view label,
                                      std::span<const BindGroupLayoutEntry> entries) {
    if (!error_) take(device_.create_bind_group_layout(label, entries), out, error_);
}

void ObjectBuilder::pipeline_layout(PipelineLayout& out, std::string_view label,
                                    std::span<const BindGroupLayout* const> layouts) {
    if (error_) return;
    // Only the pointers are copied into the descriptor, so the layouts themselves must live
    // through the call.
    take(device_.create_pipeline_layout({std::string(label), std::vector<const BindGroupLayout*>(
                                                                 layouts.begin(), layouts.end())}),
         out, error_);
}

void ObjectBuilder::render_pipeline(RenderPipeline& out,
                                    const RenderPipelineDescriptor& descriptor) {
    if (!error_) take(device_.create_render_pipeline(descriptor), out, error_);
}

void ObjectBuilder::write_buffer(const Buffer& buffer, std::uint64_t offset,
                                 std::span<const std::byte> data) {
    if (error_) return;
    // A write yields no object to move out, so only its error is taken.
    if (auto written = device_.queue().write_buffer(buffer, offset, data); !written)
        error_ = std::move(written).error();
}

// The error is copied, so asking does not clear it and the builder stays failed.
Result<void> ObjectBuilder::result() const {
    if (error_) return tl::unexpected(*error_);
    return {};
}

}  // namespace platform::gpu
