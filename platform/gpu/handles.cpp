// The handles' copies, moves and destruction, compiled once for the layer
// and its users.

#include "platform/gpu/gpu.hpp"

#include <utility>

namespace platform::gpu {

template <class Core>
Handle<Core>::Handle() noexcept = default;
template <class Core>
Handle<Core>::Handle(std::shared_ptr<Core> c) noexcept : core(std::move(c)) {}
template <class Core>
Handle<Core>::Handle(const Handle&) noexcept = default;
template <class Core>
Handle<Core>::Handle(Handle&&) noexcept = default;
template <class Core>
Handle<Core>& Handle<Core>::operator=(const Handle&) noexcept = default;
template <class Core>
Handle<Core>& Handle<Core>::operator=(Handle&&) noexcept = default;
template <class Core>
Handle<Core>::~Handle() = default;

template class Handle<detail::InstanceCore>;
template class Handle<detail::AdapterCore>;
template class Handle<detail::DeviceCore>;
template class Handle<detail::BufferCore>;
template class Handle<detail::TextureCore>;
template class Handle<detail::TextureViewCore>;
template class Handle<detail::SamplerCore>;
template class Handle<detail::BindGroupLayoutCore>;
template class Handle<detail::BindGroupCore>;
template class Handle<detail::PipelineLayoutCore>;
template class Handle<detail::ShaderModuleCore>;
template class Handle<detail::RenderPipelineCore>;
template class Handle<detail::EncoderState>;

Device::Device() noexcept = default;
Device::Device(const Device&) noexcept = default;
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(const Device&) noexcept = default;
Device& Device::operator=(Device&&) noexcept = default;
Device::~Device() = default;

Surface::Surface() noexcept = default;
Surface::Surface(const Surface&) noexcept = default;
Surface::Surface(Surface&&) noexcept = default;
Surface& Surface::operator=(const Surface&) noexcept = default;
Surface& Surface::operator=(Surface&&) noexcept = default;
Surface::~Surface() = default;

}  // namespace platform::gpu
