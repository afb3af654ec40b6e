#pragma once
// The fonts library's error: a menu font whose files cannot be drawn from,
// or the error of the resource or GUI library that stopped its set-up. Its
// texts are in texts.cpp.

#include "client/gui/gui_error.hpp"
#include "client/resources/error_case.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace client::fonts {

struct FontError {
    // A bitmap page or a whole font the menu font cannot be built from.
    struct Invalid {
        enum class Kind : std::uint8_t {
            UnevenGlyphRows,     // font: the definition file; page: the page's file
            AscentAboveHeight,   // font, page; ascent
            GlyphImageTooSmall,  // font: the page's image
            NoGlyphPages         // font: the definition file
        };
        Kind kind = Kind::NoGlyphPages;
        std::string font;
        std::string page;
        std::int32_t ascent = 0;
    };
    using Value = std::variant<resources::ResourceError, gui::GuiError, Invalid>;

    // Defined in the library, as the lower libraries' errors are.
    FontError();
    // A lower library's error on its way up (what TRY hands on).
    FontError(resources::ResourceError error);  // NOLINT(google-explicit-constructor)
    FontError(gui::GuiError error);             // NOLINT(google-explicit-constructor)
    explicit FontError(Value value);
    FontError(const FontError&);
    FontError(FontError&&) noexcept;
    FontError& operator=(const FontError&);
    FontError& operator=(FontError&&) noexcept;
    ~FontError();

    Value value;

    std::string display() const;
    std::string debug() const;
    std::optional<std::error_code> cause() const { return resources::carried_cause(value); }

    template <class Case>
    const Case* as() const {
        return resources::find_error_case<Case>(value);
    }
};

}  // namespace client::fonts
