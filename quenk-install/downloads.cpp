// The JSON forms of what a version description lists for download: the
// libraries with their artifacts, and the client jar.
#include "quenk-install/metadata.hpp"

namespace platform::json {

template struct Codec<quenk_install::mojang::Artifact>;
template struct Codec<quenk_install::mojang::LibraryDownloads>;
template struct Codec<quenk_install::mojang::Library>;
template struct Codec<quenk_install::mojang::VersionDownloads>;

}  // namespace platform::json
