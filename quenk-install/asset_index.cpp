// The JSON form of the asset index: the game's asset objects by name.
#include "quenk-install/metadata.hpp"

namespace platform::json {

template struct Codec<quenk_install::mojang::AssetObject>;
template struct Codec<quenk_install::mojang::AssetIndex>;

}  // namespace platform::json
