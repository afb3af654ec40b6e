// The weapon meshes of the first-person models: their quads grouped by
// texture, cutout before translucent, one mesh for every model that shares
// its elements and textures.

#include "client/items/weapon_data.hpp"

#include "client/items/model_tables.hpp"
#include "client/render/viewmodel_data.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace client::items {

namespace {

// Converting a float outside the 64-bit range to an integer is undefined in C++, so NaN becomes 0
// and the ends are clamped first. The bound 9.2233720e18f rounds to 2^63 as a float, the first
// value that no longer fits.
std::int64_t saturate(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720e18f) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720e18f) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::optional<render::CarrierFace> corner_carrier(const render::ImageView& image, float u,
                                                  float v) {
    // The floor comes before the conversion, because a plain cast truncates toward zero and would
    // move a slightly negative coordinate onto pixel 0: -0.5 becomes -1 here, not 0. With a width
    // of 128, u = 0.5 gives column 64.
    return render::read_pixel_data_block(image, saturate(std::floor(u * float(image.width))),
                                         saturate(std::floor(v * float(image.height))));
}

std::vector<std::uint32_t> quad_index_list(std::uint32_t quads) {
    std::vector<std::uint32_t> out;
    // The count is widened before multiplying, so the reserved size does not wrap at 32 bits. The
    // indices themselves stay 32-bit. Two quads give 0 1 2 2 3 0 4 5 6 6 7 4.
    out.reserve(std::size_t{quads} * 6);
    for (std::uint32_t q = 0; q < quads; ++q)
        for (const std::uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) out.push_back(4 * q + k);
    return out;
}

// Works in two phases: first the meshes are built with group textures numbered as in `slots`, then
// `textures` is compacted and the groups are renumbered to match. `slots` is not updated, so its
// indices no longer fit `textures` once this returns.
std::vector<WeaponMesh> build_weapon_meshes(
    const ModelTable& table, std::span<const std::pair<std::uint32_t, ResolvedModel>> models,
    const WeaponTextureTable& slots, std::vector<WeaponTexture>& textures,
    std::vector<std::optional<FirstPersonModelEntry>>& entries) {
    std::vector<WeaponMesh> meshes;
    // An empty value records that this combination gives no mesh, so later models with the same
    // key skip building the quads again.
    std::unordered_map<std::string, std::optional<std::uint32_t>> cache;
    const auto weapon_slot = [&](const std::string& texture) -> const WeaponTextureSlot* {
        const auto found = slots.find(texture);
        return found != slots.end() && found->second.weapon ? &found->second : nullptr;
    };
    for (const auto& [model_id, model] : models) {
        if (!model.elements_owner) continue;
        // A model with no weapon texture at all is dropped here, before the costlier work of
        // building its key and quads.
        if (std::none_of(model.textures.begin(), model.textures.end(),
                         [&](const auto& t) { return weapon_slot(t.second) != nullptr; }))
            continue;
        // Same elements owner and same textures: the same mesh.
        std::vector<std::pair<std::string_view, std::string_view>> pairs(model.textures.begin(),
                                                                         model.textures.end());
        // Sorting makes the key independent of the order in which the textures are iterated. An
        // owner "a" with texture "t" set to "b" gives the key "a\nt\nb".
        std::sort(pairs.begin(), pairs.end());
        std::string key = *model.elements_owner;
        for (const auto& [name, id] : pairs)
            fmt::format_to(std::back_inserter(key), "\n{}\n{}", name, id);

        std::optional<std::uint32_t> mesh_index;
        if (const auto hit = cache.find(key); hit != cache.end()) {
            mesh_index = hit->second;
        } else {
            struct Group {
                std::uint32_t texture;
                std::vector<const ModelQuad*> opaque, translucent;
            };
            std::vector<Group> groups;
            bool carries_data = false, usable = true;
            // The groups hold pointers into this vector, so it must stay alive and unchanged until
            // the vertices have been copied into the mesh.
            const std::vector<ModelQuad> quads = model_element_quads(table, model);
            for (const ModelQuad& quad : quads) {
                const WeaponTextureSlot* slot = weapon_slot(quad.texture);
                // One quad without a usable weapon texture rules out the whole model; the quads
                // already grouped are discarded and the empty result is cached.
                if (!slot || slot->index >= textures.size()) {
                    usable = false;
                    break;
                }
                const WeaponTexture& texture = textures[slot->index];
                const render::ImageView image{texture.pixels, texture.width, texture.height};
                const float w = float(texture.width), h = float(texture.height);
                const ModelVertex& a = quad.vertices[0];
                const ModelVertex& c = quad.vertices[2];
                bool translucent;
                // A carrier pixel under the first corner states the translucency itself. Without
                // one, the pixels of the rectangle between the opposite corners 0 and 2 decide it,
                // with the coordinates scaled from 0..1 to pixels.
                if (const auto carrier = corner_carrier(image, a.u, a.v)) {
                    translucent = carrier->translucent;
                    carries_data = true;
                } else {
                    translucent = render::rect_has_translucent_pixel(image, a.u * w, a.v * h,
                                                                     c.u * w, c.v * h);
                }
                // Groups keep the order in which their textures first appear among the quads.
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const Group& g) { return g.texture == slot->index; });
                if (group == groups.end())
                    group = groups.insert(groups.end(), Group{slot->index, {}, {}});
                (translucent ? group->translucent : group->opaque).push_back(&quad);
            }
            // At least one quad must have hit a carrier pixel; a model that merely uses weapon
            // textures gets no mesh from here.
            if (usable && carries_data && !quads.empty()) {
                WeaponMesh mesh;
                mesh.vertices.reserve(quads.size() * 4);
                for (const Group& g : groups) {
                    // The group is recorded before its vertices are appended, so the current
                    // vertex count divided by 4 is its first quad. If the first group has 3 opaque
                    // and 1 translucent quads, the second starts at quad 4. Within a group the
                    // translucent quads begin at first_quad + opaque.
                    mesh.groups.push_back({g.texture,
                                           static_cast<std::uint32_t>(mesh.vertices.size() / 4),
                                           static_cast<std::uint32_t>(g.opaque.size()),
                                           static_cast<std::uint32_t>(g.translucent.size())});
                    for (const auto* run : {&g.opaque, &g.translucent})
                        for (const ModelQuad* q : *run)
                            mesh.vertices.insert(mesh.vertices.end(), q->vertices.begin(),
                                                 q->vertices.end());
                }
                mesh.cost = quads_cost(quads);
                mesh_index = static_cast<std::uint32_t>(meshes.size());
                meshes.push_back(std::move(mesh));
            }
            cache.emplace(std::move(key), mesh_index);
        }
        // Models without a mesh, or with an id beyond the table, leave `entries` as the caller
        // passed it. Models that share a mesh still get their own hand matrices, with the default
        // matrix for a hand that has no transform.
        if (mesh_index && model_id < entries.size())
            entries[model_id] = FirstPersonModelEntry{
                model.firstperson_right ? display_transform_matrix(*model.firstperson_right, false)
                                        : default_display_matrix(),
                model.firstperson_left ? display_transform_matrix(*model.firstperson_left, true)
                                       : default_display_matrix(),
                *mesh_index};
    }

    // Textures that no mesh uses are never uploaded.
    std::vector<std::uint32_t> renumbered(textures.size(), 0xFFFFFFFF);
    // Here 0 merely marks a texture as used, while 0xFFFFFFFF means unused. The next loop replaces
    // each mark with the final index.
    for (const WeaponMesh& mesh : meshes)
        for (const WeaponMeshGroup& g : mesh.groups)
            if (g.texture < renumbered.size()) renumbered[g.texture] = 0;
    std::vector<WeaponTexture> kept;
    // Each slot is tested before it is overwritten, so a new index of 0 is not mistaken for a
    // mark. If textures 0 and 2 of three are used, the table becomes 0, 0xFFFFFFFF, 1.
    for (std::size_t i = 0; i < textures.size(); ++i)
        if (renumbered[i] == 0) {
            renumbered[i] = static_cast<std::uint32_t>(kept.size());
            kept.push_back(std::move(textures[i]));
        }
    textures = std::move(kept);
    for (WeaponMesh& mesh : meshes)
        for (WeaponMeshGroup& g : mesh.groups)
            g.texture = g.texture < renumbered.size() ? renumbered[g.texture] : 0xFFFFFFFF;
    return meshes;
}

WeaponMesh::WeaponMesh() = default;
WeaponMesh::WeaponMesh(const WeaponMesh&) = default;
// The move is noexcept, so a growing vector of meshes moves their vertex buffers instead of
// copying them.
WeaponMesh::WeaponMesh(WeaponMesh&&) noexcept = default;
WeaponMesh& WeaponMesh::operator=(const WeaponMesh&) = default;
WeaponMesh& WeaponMesh::operator=(WeaponMesh&&) noexcept = default;
WeaponMesh::~WeaponMesh() = default;

}  // namespace client::items
