#pragma once
// The fonts library's error: a menu font whose files cannot be drawn from,
// or the error of the resource or GUI library that stopped its set-up. Its
// texts are in texts.cpp.

#include "client/gui/gui_error.hpp"
#include "client/resources/library_error.hpp"
#include "client/resources/resource_error.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client::fonts {

struct FontCases {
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
};
using FontError = resources::LibraryError<FontCases>;

}  // namespace client::fonts

extern template class client::resources::LibraryError<client::fonts::FontCases>;
