#pragma once
// The item-model library's error: a weapon data load whose worker stopped,
// or a texture whose pixels do not fill its size, or the error of a lower
// library that stopped the load. Its texts are in texts.cpp.

#include "client/resources/error_case.hpp"
#include "client/resources/resource_error.hpp"
#include "client/shaders/shader_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace client::items {

struct ItemError {
    struct Invalid {
        enum class Kind : std::uint8_t {
            WeaponWorkerFailed,
            PixelCountMismatch  // subject: the texture, as texts::texture_subject names it
        };
        Kind kind = Kind::WeaponWorkerFailed;
        std::string subject;
    };
    using Value = std::variant<resources::ResourceError, shaders::ShaderError, Invalid>;

    // Defined in the library, as the lower libraries' errors are.
    ItemError();
    // A lower library's error on its way up (what TRY hands on).
    ItemError(resources::ResourceError error);  // NOLINT(google-explicit-constructor)
    ItemError(shaders::ShaderError error);      // NOLINT(google-explicit-constructor)
    explicit ItemError(Value value);
    ItemError(const ItemError&);
    ItemError(ItemError&&) noexcept;
    ItemError& operator=(const ItemError&);
    ItemError& operator=(ItemError&&) noexcept;
    ~ItemError();

    Value value;

    std::string display() const;
    std::string debug() const;
    std::optional<std::error_code> cause() const { return resources::carried_cause(value); }

    template <class Case>
    const Case* as() const {
        return resources::find_error_case<Case>(value);
    }
};

}  // namespace client::items
