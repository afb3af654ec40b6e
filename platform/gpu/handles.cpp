// The handles' copies, moves and destruction, and those of the device's
// in-flight work record and encoder lists, compiled once for the layer and
// its users.

#include "platform/gpu/gpu.hpp"

#include "platform/gpu/detail/core.hpp"

#include <utility>

namespace platform::gpu {

template <class Core>
Handle<Core>::Handle() noexcept = default;
// Takes the pointer by value and moves it on, so a caller that passes a temporary pays for no
// extra reference count.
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

// The explicit instantiation must come after the member definitions above, since it emits just the
// members already defined. A core left out of the list in gpu.hpp would have no definitions to
// link against.
#define PLATFORM_GPU_HANDLE(Core) template class Handle<detail::Core>;
PLATFORM_GPU_HANDLE_CORES(PLATFORM_GPU_HANDLE)
#undef PLATFORM_GPU_HANDLE

Device::Device() noexcept = default;
Device::Device(const Device&) noexcept = default;
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(const Device&) noexcept = default;
Device& Device::operator=(Device&&) noexcept = default;
// Copies share lifetime_, so the wait in ~DeviceLifetime runs when the last copy goes.
Device::~Device() = default;

Surface::Surface() noexcept = default;
// The copy shares the core and the swapchain as they are at this moment.
Surface::Surface(const Surface&) noexcept = default;
Surface::Surface(Surface&&) noexcept = default;
Surface& Surface::operator=(const Surface&) noexcept = default;
Surface& Surface::operator=(Surface&&) noexcept = default;
Surface::~Surface() = default;

namespace detail {

InFlight::InFlight() = default;
// Being noexcept lets a std::vector move its elements when it grows.
InFlight::InFlight(InFlight&&) noexcept = default;
InFlight& InFlight::operator=(InFlight&&) noexcept = default;
InFlight::~InFlight() = default;

EncoderLists::EncoderLists() = default;
EncoderLists::EncoderLists(EncoderLists&&) noexcept = default;
EncoderLists& EncoderLists::operator=(EncoderLists&&) noexcept = default;
EncoderLists::~EncoderLists() = default;

}  // namespace detail

}  // namespace platform::gpu
