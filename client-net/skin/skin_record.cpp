#include "client-net/skin/skin_record.hpp"

#include "client-net/skin/textures.hpp"

namespace client_net {

bool default_slim_for(const Uuid& uuid) {
    const std::uint64_t x = uuid.most_significant() ^ uuid.least_significant();
    const auto h = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) ^
                                             static_cast<std::uint32_t>(x >> 32));
    int i = h % 18;
    if (i < 0) i += 18;
    return i < 9;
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
    if (!decoded) r.slim = default_slim_for(r.uuid);
    return out;
}

void PendingSignatures::add(const calyra_core::GameProfile& profile) {
    waiting_.push_back(profile);
}

std::vector<SkinRecord> PendingSignatures::resolve(const SkinFetcher& fetcher) {
    std::vector<SkinRecord> out;
    if (!fetcher.keys->complete()) return out;
    for (const auto& p : waiting_) out.push_back(skin_record_for_profile(p, &fetcher).record);
    waiting_.clear();
    return out;
}

}  // namespace client_net
