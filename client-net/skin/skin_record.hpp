#pragma once
// How the game thread draws a player: the skin image to fetch (if any), the
// arm model and whether the vendor signed the skin information.

#include "client-net/net_types.hpp"
#include "client-net/skin/skin_fetcher.hpp"

#include "calyra-core/game_profile.hpp"

#include <optional>
#include <string>
#include <vector>

namespace client_net {

struct SkinRecordResult {
    SkinRecord record;
    // The property is signed but the keys had not arrived: the record says
    // unsigned for now and must be checked again once they have.
    bool signature_pending = false;
};

SkinRecordResult skin_record_for_profile(const calyra_core::GameProfile& profile,
                                         const SkinFetcher* fetcher);
inline SkinRecord default_skin_for_profile(const calyra_core::GameProfile& profile,
                                           const SkinFetcher* fetcher) {
    return skin_record_for_profile(profile, fetcher).record;
}

// The slim flag the default skin of this UUID has.
bool default_slim_for(const Uuid& uuid);

// Records whose signature waits for the keys, checked again once the keys
// are complete.
class PendingSignatures {
public:
    void add(const calyra_core::GameProfile& profile);
    // Nothing until the keys are complete; then every waiting record, now
    // with its real signed flag (and the waiting list emptied).
    std::vector<SkinRecord> resolve(const SkinFetcher& fetcher);
    bool empty() const { return waiting_.empty(); }

private:
    std::vector<calyra_core::GameProfile> waiting_;
};

}  // namespace client_net
