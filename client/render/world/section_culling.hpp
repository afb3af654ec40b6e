#pragma once
// Which uploaded sections a frame draws, and in what order: the entries
// sorted nearest the camera's section first (again only when the camera
// crosses into another section or the entries changed), then culled by
// the view distance, the visibility walk and four planes through the eye;
// each drawn section gets its origin relative to the draw origin and the
// buckets of its quads that may face the eye.

#include "client/render/blocks/section_meshes.hpp"
#include "client/render/blocks/section_visibility.hpp"
#include "client/render/entities/camera.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client::render {

struct VisibleSection {
    std::uint64_t slab = 0;
    std::uint32_t start = 0;
    std::array<std::uint32_t, layer_count> quads{};
    std::uint32_t instance = 0;  // its origin's index
    std::uint32_t entry = 0;     // its index in the entries
    std::array<BucketCounts, bucketed_layers> buckets{};
    // Bit b: bucket b may face the eye.
    std::uint8_t facing = 0;
};

// The buckets of section `pos` that may show their front to the eye: a
// direction's bucket when the eye is on that side of the section's plane
// facing that way, or on it; the bucket of other quads always.
std::uint8_t facing_buckets(SectionPos pos, const calyra_core::Vec3& eye);

struct SectionOrder {
    std::vector<std::uint32_t> order;  // indices into the entries, nearest first
    std::optional<SectionPos> sorted_for;
    std::vector<VisibleSection> visible;
    std::vector<std::array<float, 3>> origins;
};

// Sorts again when the meshes changed or the camera is in another section.
void order_sections(SectionOrder& order, SectionMeshes& meshes, SectionPos camera);
// Fills the visible list and the origins, in draw order; sections the
// visibility walk did not reach are left out.
void cull_sections(SectionOrder& order, std::span<const SectionMeshEntry> entries,
                   const FrameCamera& camera, std::uint32_t view_distance,
                   const SectionVisibility* visibility = nullptr);

}  // namespace client::render
