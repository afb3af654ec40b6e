/*
 * Builds a player's skin record from the profile's "textures" property. With a fetcher it also
 * checks the signature and asks for the image; without one the record stays unsigned and nothing
 * is requested. Profiles whose check came too early can be kept and run through the same path once
 * the keys are complete.
 */
#include "client-net/skin/skin_record.hpp"

#include "client-net/skin/textures.hpp"

#include "calyra-core/default_skin.hpp"

namespace client_net {

bool default_slim_for(const Uuid& uuid) {
    return calyra_core::default_skin_is_slim(uuid);
}

SkinRecordResult skin_record_for_profile(const calyra_core::GameProfile& profile,
                                         const SkinFetcher* fetcher) {
    SkinRecordResult out;
    SkinRecord& r = out.record;
    r.uuid = profile.uuid;
    r.name = profile.name;
    std::optional<DecodedTextures> decoded;
    if (const auto* textures = profile.properties->find("textures")) {
        decoded = decode_textures_property(textures->value);
        if (fetcher) {
            const auto state =
                check_property_signature(*fetcher, textures->value, textures->signature);
            r.signed_ = state == SignatureState::Valid;
            out.signature_pending = state == SignatureState::Pending;
        }
        if (decoded) {
            r.skin_url = decoded->url;
            r.slim = decoded->slim;
            if (fetcher) request_skin_download(*fetcher, decoded->url);
        }
    }
    // Only without usable textures does the UUID choose the arm model.
    if (!decoded) r.slim = default_slim_for(r.uuid);
    return out;
}

void PendingSignatures::add(const calyra_core::GameProfile& profile) {
    waiting_.push_back(profile);
}

std::vector<SkinRecord> PendingSignatures::resolve(const SkinFetcher& fetcher) {
    std::vector<SkinRecord> out;
    if (!fetcher.keys->complete()) return out;
    // Building a record again repeats its download request, which the fetcher's set of requested
    // URLs filters out.
    for (const auto& p : waiting_) out.push_back(skin_record_for_profile(p, &fetcher).record);
    waiting_.clear();
    return out;
}

}  // namespace client_net
