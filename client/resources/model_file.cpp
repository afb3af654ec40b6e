/*
 * Reads the parts of a model file that may take more than one JSON shape, scans raw text for too
 * many elements, and follows '#' references between texture variables. The codecs also set
 * sprite_form, which tells a later walk of references that the text is final. The scan uses a
 * reader of its own, so a file can be refused before its records are built.
 */
#include "client/resources/model_file.hpp"

#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace platform::json {

using client::resources::ModelTexture;
using client::resources::ModelUse;

tl::expected<void, Error> Codec<ModelTexture<ModelUse::Block>>::read(
    Reader& reader, ModelTexture<ModelUse::Block>& out) {
    const auto mismatch = [&] {
        return tl::unexpected(
            reader.fix(Error::custom(std::string(client::resources::raw_texture_mismatch))));
    };
    const Reader::Next next = TRY(reader.peek());
    if (next == Reader::Next::String) {
        out.text = TRY(reader.read_string());
        return {};
    }
    if (next != Reader::Next::Object) return mismatch();
    TRY(reader.begin_object());
    bool has_sprite = false;
    bool has_flag = false;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "sprite") {
            // A second "sprite" is a mismatch even when it is a string. The flag is tested first,
            // so only the first one is peeked at.
            if (has_sprite || TRY(reader.peek()) != Reader::Next::String) return mismatch();
            out.text = TRY(reader.read_string());
            has_sprite = true;
        } else if (*key == "force_translucent") {
            if (has_flag || TRY(reader.peek()) != Reader::Next::Bool) return mismatch();
            out.force_translucent = TRY(reader.read_bool());
            has_flag = true;
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    if (!has_sprite) return mismatch();
    out.sprite_form = true;
    return {};
}

tl::expected<void, Error> Codec<ModelTexture<ModelUse::Item>>::read(
    Reader& reader, ModelTexture<ModelUse::Item>& out) {
    switch (TRY(reader.peek())) {
        case Reader::Next::String:
            out.text = std::string(TRY(reader.read_string()));
            return {};
        case Reader::Next::Object:
            // An object without a sprite is accepted here: {} leaves the text as it was, and a
            // repeated "sprite" is read over the earlier one.
            out.sprite_form = true;
            TRY(reader.begin_object());
            while (const auto key = TRY(reader.next_key())) {
                if (*key == "sprite")
                    TRY(json::read(reader, out.text));
                else
                    TRY(reader.skip_value());
            }
            return reader.end_object();
        default:
            return tl::unexpected(
                reader.invalid_type(client::resources::texture_reference_expectation));
    }
}

tl::expected<void, Error> Codec<client::resources::NamedFaces>::read(
    Reader& reader, client::resources::NamedFaces& out) {
    // Anything but an array is read by name. The cast to the base record selects its field list;
    // passed as NamedFaces, the value would come back to this codec.
    if (TRY(reader.peek()) != Reader::Next::Array)
        return json::read(reader, static_cast<client::resources::NamedFacesRecord&>(out));
    TRY(reader.begin_array());
    for (std::size_t i = 0; i < out.face.size(); ++i) {
        // An array that stops early is closed first, then refused with the number of places read:
        // two faces give a length of 2.
        if (!TRY(reader.next_element())) {
            TRY(reader.end_array());
            return tl::unexpected(
                reader.fix(Error::invalid_length(i, "struct RawFaces with 6 elements")));
        }
        TRY(json::read(reader, out.face[i]));
    }
    return reader.end_array();
}

}  // namespace platform::json

namespace client::resources {

namespace {

// Whether the array that comes next has more entries than the budget.
bool over_budget(json::Reader& reader) {
    if (!reader.begin_array()) return false;
    // The bound is inclusive, to look for one entry past the budget: with 256 entries the 257th
    // next_element finds none and the answer is false, with 257 the loop runs out. A false answer
    // leaves the array unclosed.
    for (std::size_t count = 0; count <= max_model_elements; ++count) {
        const auto more = reader.next_element();
        if (!more || !*more || !reader.skip_value()) return false;
    }
    return true;
}

}  // namespace

// For a budget of 256 the shortest text worth scanning is 513 characters: 257 values of one
// character and 256 commas.
bool lists_too_many_elements(std::string_view text) {
    // One past the budget takes that many values and the commas between
    // them: most model files are shorter, and need no scan.
    if (text.size() < 2 * max_model_elements + 1) return false;
    json::Reader reader(text);
    const auto next = reader.peek();
    if (!next) return false;
    if (*next == json::Reader::Next::Array) {
        if (!reader.begin_array()) return false;
        // Places 0 and 1 are the parent and the textures, skipped unread; place 2 returns in
        // either case, so an array never reaches the object scan below.
        for (std::size_t place = 0; place < 3; ++place) {
            const auto more = reader.next_element();
            if (!more || !*more) return false;
            if (place == 2) {
                const auto value = reader.peek();
                return value && *value == json::Reader::Next::Array && over_budget(reader);
            }
            if (!reader.skip_value()) return false;
        }
    }
    if (*next != json::Reader::Next::Object || !reader.begin_object()) return false;
    // A key given twice counts with each of its lists: one of them is read.
    for (;;) {
        const auto key = reader.next_key();
        if (!key || !*key) return false;
        const bool elements = **key == "elements";
        const auto value = reader.peek();
        if (!value) return false;
        if (elements && *value == json::Reader::Next::Array) {
            // True ends the scan in the middle of the list. After false the list still has to be
            // closed before the next key can be read.
            if (over_budget(reader)) return true;
            if (!reader.end_array()) return false;
        } else if (!reader.skip_value()) {
            return false;
        }
    }
}

std::optional<TextureValue> follow_texture_references(
    std::string_view name,
    platform::FunctionRef<std::optional<TextureValue>(std::string_view name)> variable,
    std::vector<std::string>* loop) {
    // Holds views, not copies: the texts that `variable` hands out must stay alive until the walk
    // ends. Each lookup adds one name at most, so the array cannot overflow.
    std::array<std::string_view, max_texture_references> followed;
    std::size_t count = 0;
    for (std::size_t lookup = 0; lookup < max_texture_references; ++lookup) {
        const std::optional<TextureValue> value = variable(name);
        if (!value || value->sprite_form || !value->text.starts_with('#')) return value;
        followed[count++] = name;
        const std::string_view next = value->text.substr(1);
        // A reference back to a variable already followed never ends.
        const auto end = followed.begin() + static_cast<std::ptrdiff_t>(count);
        // With a = "#b", b = "#c" and c = "#b", the names followed are a, b, c and the next is b,
        // so `loop` gets b, c without the a that led there.
        if (const auto again = std::find(followed.begin(), end, next); again != end) {
            if (loop != nullptr) loop->assign(again, end);
            return std::nullopt;
        }
        name = next;
    }
    return std::nullopt;
}

ResourceError too_many_model_elements(std::string_view path) {
    // Only the budget is reported, since the scan stops one past it and never learns the file's
    // full count.
    return resource_error_parse(fmt::format("Oyun dosyası {}", path),
                                ResourceError::Parse::Fault::Kind::TooManyElements, {}, {}, 0,
                                max_model_elements);
}

}  // namespace client::resources
