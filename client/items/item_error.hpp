#pragma once
// The item-model library's error: a weapon data load whose worker stopped,
// or a texture whose pixels do not fill its size, or the error of a lower
// library that stopped the load. Its texts are in texts.cpp.

#include "client/pack_shaders/shader_error.hpp"
#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client::items {

struct ItemCases {
    struct Invalid {
        enum class Kind : std::uint8_t {
            WeaponWorkerFailed,
            PixelCountMismatch  // subject: the texture, as texts::texture_subject names it
        };
        Kind kind = Kind::WeaponWorkerFailed;
        std::string subject;
    };
    using Value = std::variant<resources::ResourceError, shaders::ShaderError, Invalid>;
};
using ItemError = resources::LibraryError<ItemCases>;

}  // namespace client::items

extern template class client::resources::LibraryError<client::items::ItemCases>;
