// Block model files, texture metadata and block-state files come from the
// client jar and from the server's texture pack: any bytes must give a
// record or an error, and whatever reads must resolve, select and bake
// without faults.
#include "client/resources/block_model.hpp"
#include "client/render/blocks/face_bake.hpp"
#include "client/render/blocks/model_resolver.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/texture_meta.hpp"
#include "platform/json/reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace client;

// The same bytes are tried as texture metadata, as a model and as a block-state file. Being
// refused is a normal outcome; a failure shows only as an abort or a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)resources::read_texture_meta(text);

    if (auto model = resources::read_raw_model(text)) {
        render::TextureMap textures;
        // The map holds pointers into the model's own textures, so the model has to outlive it.
        for (const auto& [key, texture] : model->textures) textures.emplace(key, &texture);
        const resources::AtlasSprite sprite{16, 32, 16, 16, resources::SpriteAlphaClass::Cutout};
        std::vector<render::BakedQuad> quads;
        if (model->elements)
            for (const auto& raw : *model->elements) {
                const render::ResolvedElement element = render::resolve_element(raw, textures);
                // The turn takes the values 0, 5, 10 and 15, whose low and next two bits give the
                // pairs (0,0), (1,1), (2,2) and (3,3). Each quarter turn is thus baked on both
                // axes with four bakes a face instead of sixteen.
                for (const auto& face : element.faces)
                    for (std::uint8_t turn = 0; turn < 16; turn += 5)
                        quads.push_back(
                            render::bake_face(element, face,
                                              {static_cast<std::uint8_t>(turn & 3),
                                               static_cast<std::uint8_t>(turn >> 2), true},
                                              sprite, 0x123456789ABCull));
            }
        // Only the low six bits may be set, one for each side of a block. A model without elements
        // is checked too, with no quads.
        if (render::full_face_mask(quads) > 0x3F) std::abort();
    } else if (model.error().message.empty()) {
        // A refused model must say why.
        std::abort();
    }

    if (auto document = platform::json::parse(text)) {
        if (auto definition = resources::parse_blockstate_definition(*document)) {
            for (const resources::ConditionList& properties :
                 {resources::ConditionList{},
                  resources::ConditionList{{"facing", "north"}, {"half", "bottom"}},
                  resources::ConditionList{{"north", "true"}, {"up", "low"}}}) {
                const auto selection = resources::select_blockstate_models(*definition, properties);
                // A selection is either fixed or weighted; both being empty is allowed, as when no
                // condition matches.
                if (!selection.fixed.empty() && !selection.weighted.empty()) std::abort();
                // Turns stay within 0 to 3, the range baked above, and weights within 1 to 65536.
                for (const auto* ref : selection.fixed)
                    if (ref->x > 3 || ref->y > 3 || ref->weight == 0 || ref->weight > 65536)
                        std::abort();
            }
        } else if (definition.error().display().empty()) {
            std::abort();
        }
    }
    return 0;
}
