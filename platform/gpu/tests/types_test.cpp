// The driver-free parts of the GPU layer: the error slot, the families of
// acquire results, the environment overrides and the limit check.

#include "platform/gpu/gpu.hpp"

#include <gtest/gtest.h>
#include <vulkan/vulkan_core.h>

#include <map>
#include <thread>

namespace platform::gpu {
namespace {

// The slot holds one message at a time: while it is full, a later record is dropped, and take()
// empties it so that the next error can be kept. Running out of memory is reported as the fixed
// text "Out of Memory", without the context given to out_of_memory.
TEST(ErrorSlot, KeepsTheFirstErrorUntilTakenAndNamesMemoryExhaustion) {
    ErrorSlot slot;
    EXPECT_EQ(slot.take(), std::nullopt);
    slot.record(validation_error("first"));
    slot.record(validation_error("second"));
    EXPECT_EQ(slot.take(), "first");
    EXPECT_EQ(slot.take(), std::nullopt);
    slot.record(out_of_memory("allocating a slab"));
    EXPECT_EQ(slot.take(), "Out of Memory");
}

TEST(ErrorSlot, TakesOneOfManyErrorsRecordedAtOnceFromOtherThreads) {
    ErrorSlot slot;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&slot, i] {
            for (int j = 0; j < 100; ++j) slot.record(validation_error(std::to_string(i)));
        });
    // Destroying a jthread joins it, so all 800 records have finished before the slot is read.
    threads.clear();
    auto text = slot.take();
    ASSERT_TRUE(text);
    // Each message is a single digit from 0 to 7, so a length of 1 shows that one whole message
    // was kept and none were joined together.
    EXPECT_EQ(text->size(), 1u);
    EXPECT_EQ(slot.take(), std::nullopt);
}

// Several driver results share one family: a wait that ran out and an image that is not ready both
// count as Timeout, while memory exhaustion and a lost device fall under Other.
TEST(AcquireStatus, DriverResultsFallIntoTheirFamilies) {
    const std::pair<VkResult, AcquireStatus> cases[] = {
        {VK_SUCCESS, AcquireStatus::Success},
        {VK_SUBOPTIMAL_KHR, AcquireStatus::Suboptimal},
        {VK_TIMEOUT, AcquireStatus::Timeout},
        {VK_NOT_READY, AcquireStatus::Timeout},
        {VK_ERROR_OUT_OF_DATE_KHR, AcquireStatus::Outdated},
        {VK_ERROR_SURFACE_LOST_KHR, AcquireStatus::Lost},
        {VK_ERROR_OUT_OF_HOST_MEMORY, AcquireStatus::Other},
        {VK_ERROR_OUT_OF_DEVICE_MEMORY, AcquireStatus::Other},
        {VK_ERROR_DEVICE_LOST, AcquireStatus::Other},
        {VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT, AcquireStatus::Other},
    };
    for (auto [result, status] : cases) EXPECT_EQ(acquire_status(result), status) << result;
}

std::map<std::string, std::string> fake_env;
// Returns null for an absent name, as std::getenv does, which keeps "unset" distinct from "set but
// empty". The pointer refers to the map's own string, so it holds only until fake_env is next
// assigned.
const char* lookup(const char* name) {
    auto it = fake_env.find(name);
    return it == fake_env.end() ? nullptr : it->second.c_str();
}

TEST(EnvOverrides, BackEndSetAndFlagsFollowTheVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        bool vulkan, debug, validation;
    };
    // Back-end names match in any letter case and at any place in the list; a list without a known
    // name leaves no back end, and an empty value counts as unset.
    const Case cases[] = {
        {{}, true, false, false},
        {{{"QUENK_GPU_BACKEND", "vulkan"}}, true, false, false},
        {{{"QUENK_GPU_BACKEND", "gl,Vulkan"}}, true, false, false},
        {{{"QUENK_GPU_BACKEND", "dx12"}}, false, false, false},
        {{{"QUENK_GPU_BACKEND", ""}}, true, false, false},
        {{{"QUENK_GPU_DEBUG", "1"}, {"QUENK_GPU_VALIDATION", "1"}}, true, true, true},
        {{{"QUENK_GPU_DEBUG", "0"}}, true, false, false},
    };
    for (const auto& c : cases) {
        fake_env = c.env;
        InstanceDescriptor d = with_env_overrides({}, lookup);
        EXPECT_EQ(d.vulkan, c.vulkan);
        EXPECT_EQ(d.flags.debug, c.debug);
        EXPECT_EQ(d.flags.validation, c.validation);
    }
    // An override can also turn a flag off that the caller set.
    fake_env = {{"QUENK_GPU_VALIDATION", "0"}};
    EXPECT_FALSE(with_env_overrides({true, {true, true}}, lookup).flags.validation);
}

TEST(Limits, TheFirstUnmetLimitIsNamedAndAlignmentsCountSmallerAsBetter) {
    Limits available;
    EXPECT_EQ(unmet_limit(Limits{}, available), std::nullopt);
    Limits big;
    big.max_texture_dimension_2d = 16384;
    EXPECT_EQ(unmet_limit(big, available),
              "max_texture_dimension_2d 16384 is above the adapter's 8192");
    // Needing offsets at multiples of 64 is stricter than the 256 on offer, so it fails; 512 is a
    // multiple of 256 and passes.
    Limits tight;
    tight.min_uniform_buffer_offset_alignment = 64;
    EXPECT_TRUE(unmet_limit(tight, available));
    Limits loose;
    loose.min_uniform_buffer_offset_alignment = 512;
    EXPECT_EQ(unmet_limit(loose, available), std::nullopt);
}

TEST(TextureFormat, SrgbFormatsAndTheirLinearCounterparts) {
    EXPECT_TRUE(is_srgb(TextureFormat::Bgra8UnormSrgb));
    EXPECT_TRUE(is_srgb(TextureFormat::Rgba8UnormSrgb));
    EXPECT_FALSE(is_srgb(TextureFormat::Bgra8Unorm));
    EXPECT_FALSE(is_srgb(TextureFormat::Rgba16Float));
    EXPECT_EQ(linear_counterpart(TextureFormat::Rgba8UnormSrgb), TextureFormat::Rgba8Unorm);
    // The levels of a 16×8 atlas down to 1×1: 512 + 128 + 32 + 8 + 4 bytes.
    TextureDescriptor atlas{
        "atlas", {16, 8, 1}, 5, TextureFormat::Rgba8Unorm, TextureUsage::TextureBinding};
    // At level 4 the width is 16 >> 4 = 1 and the height 8 >> 4 = 0, raised to 1, which leaves one
    // texel of 4 bytes.
    EXPECT_EQ(mip_level_bytes(atlas, 4), 4u);
    EXPECT_EQ(texture_bytes(atlas), 684u);
}

}  // namespace
}  // namespace platform::gpu
