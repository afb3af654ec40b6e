// Bind group layouts and bind groups: each checked against the rules of the
// portable interface before the driver sees it.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace platform::gpu::detail {

// The layout is null when validation or the driver refused it in create_bind_group_layout, and
// then there is nothing to give back. The lambda copies the two handles instead of capturing this,
// because the object is gone once the destructor returns.
BindGroupLayoutCore::~BindGroupLayoutCore() {
    if (layout)
        device->retire(
            [d = device->device, l = layout] { vkDestroyDescriptorSetLayout(d, l, nullptr); });
}

// A group ends in one of three ways. One that failed before it got a pool has nothing to release.
// One with its own pool destroys that pool, which frees the set inside it. One in a shared pool
// hands back just its set, since other groups' sets live in the same pool.
BindGroupCore::~BindGroupCore() {
    if (!pool) return;
    if (owns_pool)
        device->retire([d = device->device, p = pool] { vkDestroyDescriptorPool(d, p, nullptr); });
    else if (set)
        // Retired work runs while the device core is alive.
        device->retire([d = device.get(), p = shared_pool, s = set] {
            // The pool is looked up by index when the work runs, not held by reference, because
            // allocate_shared_set appends to the list and may move its elements.
            auto& shared = d->descriptor_pools[p];
            vkFreeDescriptorSets(d->device, shared.pool, 1, &s);
            // Lowering the count lets allocate_shared_set try this pool again.
            --shared.live;
        });
}

namespace {

// What one shared pool holds. A group needing more of one kind than a
// quarter of that gets a pool of its own.
constexpr std::uint32_t shared_pool_sets = 256;
// This is the room for each kind, not for all kinds together. With 256 sets it comes to two
// descriptors of a kind per set on average, so a pool can run out of descriptors before it runs
// out of sets.
constexpr std::uint32_t shared_pool_descriptors = 512;
// Every type that descriptor_type can return must be listed here. A group using a kind left out
// could not be served from a shared pool.
constexpr VkDescriptorType shared_pool_types[] = {
    VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC,
    VK_DESCRIPTOR_TYPE_SAMPLER,        VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE};

// Creates a pool that the caller must store or destroy. The label serves only the error text.
Result<VkDescriptorPool> create_pool(DeviceCore& device,
                                     std::span<const VkDescriptorPoolSize> sizes,
                                     std::uint32_t sets, VkDescriptorPoolCreateFlags flags,
                                     std::string_view label) {
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    info.flags = flags;
    info.maxSets = sets;
    info.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
    info.pPoolSizes = sizes.data();
    // A pool must offer something even for an empty group.
    static const VkDescriptorPoolSize one{VK_DESCRIPTOR_TYPE_SAMPLER, 1};
    if (sizes.empty()) {
        info.poolSizeCount = 1;
        info.pPoolSizes = &one;
    }
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (VkResult r = vkCreateDescriptorPool(device.device, &info, nullptr, &pool); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, fmt::format("creating bind group \"{}\"", label)));
    ++device.created.descriptor_pools;
    return pool;
}

// Hands back the raw result, so that allocate_shared_set can tell a full pool from a real failure.
VkResult allocate_set(VkDevice device, VkDescriptorPool pool, VkDescriptorSetLayout layout,
                      VkDescriptorSet& set) {
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layout;
    return vkAllocateDescriptorSets(device, &alloc, &set);
}

// The group's set from the newest shared pool that has room, else from a
// new one.
Result<void> allocate_shared_set(DeviceCore& device, BindGroupCore& group, std::string_view label) {
    auto failed = [&](VkResult r) {
        return tl::unexpected(vk_error(r, fmt::format("allocating bind group \"{}\"", label)));
    };
    auto& pools = device.descriptor_pools;
    for (std::size_t i = pools.size(); i-- > 0;) {
        // The count spares a call to the driver for a pool whose sets are all in use. A pool below
        // the limit may still lack descriptors, which the allocation itself reports.
        if (pools[i].live >= shared_pool_sets) continue;
        VkResult r = allocate_set(device.device, pools[i].pool, group.layout->layout, group.set);
        if (r == VK_SUCCESS) {
            ++pools[i].live;
            group.pool = pools[i].pool;
            group.shared_pool = static_cast<std::uint32_t>(i);
            return {};
        }
        // These two results mean that only this pool lacks room, so the search goes on to the next
        // older one. Another pool would not cure anything else, such as lost memory, so that ends
        // the search.
        if (r != VK_ERROR_OUT_OF_POOL_MEMORY && r != VK_ERROR_FRAGMENTED_POOL) return failed(r);
    }
    std::array<VkDescriptorPoolSize, std::size(shared_pool_types)> sizes;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = {shared_pool_types[i], shared_pool_descriptors};
    // The flag is required for vkFreeDescriptorSets, which ~BindGroupCore uses to give back single
    // sets.
    VkDescriptorPool pool = TRY(create_pool(
        device, sizes, shared_pool_sets, VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT, label));
    // The pool joins the list before the first allocation, so that the device still holds it if
    // that allocation fails. It then stays with a live count of 0 and is open to the next group.
    pools.push_back({pool, 0});
    if (VkResult r = allocate_set(device.device, pool, group.layout->layout, group.set);
        r != VK_SUCCESS)
        return failed(r);
    ++pools.back().live;
    // The group learns its pool only after it has a set, so a group that failed above has a null
    // pool and its destructor does nothing.
    group.pool = pool;
    group.shared_pool = static_cast<std::uint32_t>(pools.size() - 1);
    return {};
}

VkShaderStageFlags vk_stages(ShaderStage stages) {
    VkShaderStageFlags out = 0;
    if (has(stages, ShaderStage::Vertex)) out |= VK_SHADER_STAGE_VERTEX_BIT;
    if (has(stages, ShaderStage::Fragment)) out |= VK_SHADER_STAGE_FRAGMENT_BIT;
    return out;
}

// The layout, the pool sizes and the descriptor writes all take their type from here. Vulkan wants
// a write's type to equal the layout's, so the three must not choose it separately. A buffer
// binding that is not Uniform counts as storage, and whatever is neither buffer nor sampler is a
// sampled image.
VkDescriptorType descriptor_type(const BindingType& type) {
    if (auto* b = std::get_if<BufferBindingLayout>(&type)) {
        if (b->type == BufferBindingType::Uniform)
            return b->has_dynamic_offset ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC
                                         : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        return b->has_dynamic_offset ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC
                                     : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    }
    if (std::holds_alternative<SamplerBindingLayout>(type)) return VK_DESCRIPTOR_TYPE_SAMPLER;
    return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
}

}  // namespace
}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

Result<BindGroupLayout> Device::create_bind_group_layout(const BindGroupLayoutDescriptor& d) const {
    return create_bind_group_layout(d.label, d.entries);
}

Result<BindGroupLayout> Device::create_bind_group_layout(
    std::string_view label, std::span<const BindGroupLayoutEntry> entries) const {
    if (entries.size() > core->limits.max_bindings_per_bind_group)
        return tl::unexpected(
            validation_error(fmt::format("bind group layout \"{}\" has too many entries", label)));
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    auto layout = std::make_shared<BindGroupLayoutCore>();
    layout->device = core;
    for (const auto& e : entries) {
        // Each entry is compared with those already accepted. The scan is quadratic, but the limit
        // checked above bounds it.
        if (std::any_of(bindings.begin(), bindings.end(),
                        [&](auto& b) { return b.binding == e.binding; }))
            return tl::unexpected(validation_error(
                fmt::format("bind group layout \"{}\" repeats binding {}", label, e.binding)));
        VkDescriptorSetLayoutBinding b{};
        b.binding = e.binding;
        b.descriptorType = descriptor_type(e.type);
        b.descriptorCount = 1;
        b.stageFlags = vk_stages(e.visibility);
        bindings.push_back(b);
        // RenderPass::set_bind_group demands exactly this many offsets.
        if (auto* buffer = std::get_if<BufferBindingLayout>(&e.type);
            buffer && buffer->has_dynamic_offset)
            ++layout->dynamic_offsets;
    }
    // The entries are copied, as the span belongs to the caller, and later serve to check bind
    // groups. The bindings passed to the driver keep the caller's order, which does not matter
    // there because each carries its own number.
    layout->entries.assign(entries.begin(), entries.end());
    // Dynamic offsets are given in binding order.
    std::sort(layout->entries.begin(), layout->entries.end(),
              [](auto& a, auto& b) { return a.binding < b.binding; });
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = static_cast<std::uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    if (VkResult r = vkCreateDescriptorSetLayout(core->device, &info, nullptr, &layout->layout);
        r != VK_SUCCESS) {
        // Without this the destructor could retire a handle that was never made.
        layout->layout = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating bind group layout \"{}\"", label)));
    }
    return BindGroupLayout{std::move(layout)};
}

Result<BindGroup> Device::create_bind_group(const BindGroupDescriptor& d) const {
    return create_bind_group(d.label, d.layout, d.entries);
}

// Checks every entry against the layout first and allocates a set only when all have passed, so a
// bad description uses up no pool space. The equal counts, the lookup in the layout and the
// refusal of duplicates together prove that each slot is filled exactly once: for slots 0, 1 and
// 2, the entries 0, 2, 2 have the right count but fail as given twice.
Result<BindGroup> Device::create_bind_group(std::string_view label,
                                            const BindGroupLayout* group_layout,
                                            std::span<const BindGroupEntry> entries) const {
    if (!group_layout || !group_layout->core)
        return tl::unexpected(
            validation_error(fmt::format("bind group \"{}\" has no layout", label)));
    const auto& layout = group_layout->core;
    if (entries.size() != layout->entries.size())
        return tl::unexpected(
            validation_error(fmt::format("bind group \"{}\" has {} entries; its layout has {}",
                                         label, entries.size(), layout->entries.size())));
    auto group = std::make_shared<BindGroupCore>();
    group->device = core;
    group->layout = layout;

    // Counts the descriptors of each kind. A layout of three plain uniform buffers and a sampler
    // gives two sizes, with counts 3 and 1. They decide below between a shared pool and an own
    // one.
    std::vector<VkDescriptorPoolSize> sizes;
    for (const auto& e : layout->entries) {
        VkDescriptorType type = descriptor_type(e.type);
        auto it = std::find_if(sizes.begin(), sizes.end(), [&](auto& s) { return s.type == type; });
        if (it == sizes.end())
            sizes.push_back({type, 1});
        else
            ++it->descriptorCount;
    }
    // The writes point into these two vectors until vkUpdateDescriptorSets has run, so both get
    // their full size now. Growing them in the loop would move the elements and leave earlier
    // pointers dangling.
    std::vector<VkDescriptorBufferInfo> buffers(entries.size());
    std::vector<VkDescriptorImageInfo> images(entries.size());
    std::vector<VkWriteDescriptorSet> writes;
    auto fail = [&](std::uint32_t binding, std::string_view why) {
        return tl::unexpected(
            validation_error(fmt::format("bind group \"{}\" binding {}: {}", label, binding, why)));
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        auto slot = std::find_if(layout->entries.begin(), layout->entries.end(),
                                 [&](auto& l) { return l.binding == entry.binding; });
        if (slot == layout->entries.end()) return fail(entry.binding, "not in the layout");
        if (std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](auto& o) { return o.binding == entry.binding; }))
            return fail(entry.binding, "given twice");
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstBinding = entry.binding;
        write.descriptorCount = 1;
        write.descriptorType = descriptor_type(slot->type);
        if (auto* b = std::get_if<BufferBindingLayout>(&slot->type)) {
            auto* res = std::get_if<BufferBinding>(&entry.resource);
            if (!res || !res->buffer || !res->buffer->core)
                return fail(entry.binding, "needs a buffer");
            const auto& buffer = res->buffer->core;
            bool uniform = b->type == BufferBindingType::Uniform;
            if (!has(buffer->usage, uniform ? BufferUsage::Uniform : BufferUsage::Storage))
                return fail(entry.binding, "the buffer lacks the usage");
            // This test comes first because the subtractions below would wrap for an offset beyond
            // the buffer.
            if (res->offset > buffer->size)
                return fail(entry.binding, "the offset is beyond the buffer");
            // Without a size the binding takes the rest of the buffer: at offset 256 of 1024 bytes
            // that is 768. An offset equal to the buffer's size passes the test above but leaves 0
            // bytes, which is refused below.
            std::uint64_t size = res->size.value_or(buffer->size - res->offset);
            std::uint32_t align = uniform ? core->limits.min_uniform_buffer_offset_alignment
                                          : core->limits.min_storage_buffer_offset_alignment;
            std::uint64_t max = uniform ? core->limits.max_uniform_buffer_binding_size
                                        : core->limits.max_storage_buffer_binding_size;
            if (size == 0 || size > buffer->size - res->offset || res->offset % align != 0 ||
                size > max || size < b->min_binding_size)
                return fail(entry.binding, "the range is empty, unaligned or beyond the buffer");
            buffers[i] = {buffer->buffer, res->offset, size};
            write.pBufferInfo = &buffers[i];
            // The group shares ownership of what it binds, so the caller may drop its buffer,
            // sampler or view while the group is still in use.
            group->keep.push_back(buffer);
        } else if (std::holds_alternative<SamplerBindingLayout>(slot->type)) {
            auto* res = std::get_if<const Sampler*>(&entry.resource);
            if (!res || !*res || !(*res)->core) return fail(entry.binding, "needs a sampler");
            images[i].sampler = (*res)->core->sampler;
            write.pImageInfo = &images[i];
            group->keep.push_back((*res)->core);
        } else {
            const auto& t = std::get<TextureBindingLayout>(slot->type);
            auto* res = std::get_if<const TextureView*>(&entry.resource);
            if (!res || !*res || !(*res)->core) return fail(entry.binding, "needs a texture view");
            const auto& view = (*res)->core;
            if (!has(view->texture->descriptor.usage, TextureUsage::TextureBinding))
                return fail(entry.binding, "the texture lacks the texture-binding usage");
            if (view->dimension != t.view_dimension)
                return fail(entry.binding, "the view's dimension differs from the layout's");
            // Both sides are reduced to depth or not depth: a depth view needs the Depth sample
            // type, and any other view needs one that is not Depth.
            if (is_depth(view->format) != (t.sample_type == TextureSampleType::Depth))
                return fail(entry.binding, "the view's sample type differs from the layout's");
            images[i].imageView = view->view;
            // Render passes and copies return a texture to its resting layout when they end, so
            // that is the layout a shader finds it in.
            images[i].imageLayout = view->texture->resting;
            write.pImageInfo = &images[i];
            group->keep.push_back(view);
        }
        writes.push_back(write);
    }

    // The quarter is 128, and exactly 128 of a kind still goes to a shared pool; 129 does not.
    const bool large = std::any_of(sizes.begin(), sizes.end(), [](const VkDescriptorPoolSize& s) {
        return s.descriptorCount > shared_pool_descriptors / 4;
    });
    if (large) {
        group->pool = TRY(create_pool(*core, sizes, 1, 0, label));
        // Set before the allocation, so that the destructor destroys the pool if the allocation
        // fails. The pool was made without the flag for freeing single sets, as its one set goes
        // with it.
        group->owns_pool = true;
        if (VkResult r = allocate_set(core->device, group->pool, layout->layout, group->set);
            r != VK_SUCCESS)
            return tl::unexpected(vk_error(r, fmt::format("allocating bind group \"{}\"", label)));
    } else {
        TRY(allocate_shared_set(*core, *group, label));
    }
    ++core->created.bind_groups;
    // The set did not exist while the writes were being built, so it is filled in here.
    for (auto& w : writes) w.dstSet = group->set;
    vkUpdateDescriptorSets(core->device, static_cast<std::uint32_t>(writes.size()), writes.data(),
                           0, nullptr);
    return BindGroup{std::move(group)};
}

}  // namespace platform::gpu
