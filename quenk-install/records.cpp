#include "quenk-install/records.hpp"

#include "quenk-install/settings.hpp"

namespace quenk_install {

ServiceAddresses ServiceAddresses::built_in() {
    return ServiceAddresses{settings::kVersionListUrl, settings::kAssetObjectBase};
}

}  // namespace quenk_install
