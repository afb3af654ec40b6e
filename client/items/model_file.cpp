#include "client/items/model_file.hpp"

#include "client/items/texts.hpp"

namespace platform::json {

tl::expected<void, Error> Codec<client::items::TextureName>::read(Reader& reader,
                                                                  client::items::TextureName& out) {
    switch (TRY(reader.peek())) {
        case Reader::Next::String:
            out.name = std::string(TRY(reader.read_string()));
            return {};
        case Reader::Next::Object:
            TRY(reader.begin_object());
            while (const auto key = TRY(reader.next_key())) {
                if (*key == "sprite")
                    TRY(json::read(reader, out.name));
                else
                    TRY(reader.skip_value());
            }
            return reader.end_object();
        default:
            return tl::unexpected(reader.invalid_type(client::items::texts::texture_reference));
    }
}

tl::expected<void, Error> Codec<client::items::RawFaces>::read(Reader& reader,
                                                               client::items::RawFaces& out) {
    if (TRY(reader.peek()) != Reader::Next::Array)
        return json::read(reader, static_cast<client::items::RawFacesRecord&>(out));
    TRY(reader.begin_array());
    for (std::size_t i = 0; i < out.face.size(); ++i) {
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

namespace client::items {

tl::expected<RawModel, json::Error> parse_model_json(std::string_view text) {
    return json::from_json<RawModel>(text, item_file_read_options)
        .map_error(texts::with_unit_value);
}

RawElement::RawElement() = default;
RawElement::RawElement(const RawElement&) = default;
RawElement::RawElement(RawElement&&) noexcept = default;
RawElement& RawElement::operator=(const RawElement&) = default;
RawElement& RawElement::operator=(RawElement&&) noexcept = default;
RawElement::~RawElement() = default;

RawModel::RawModel() = default;
RawModel::RawModel(const RawModel&) = default;
RawModel::RawModel(RawModel&&) noexcept = default;
RawModel& RawModel::operator=(const RawModel&) = default;
RawModel& RawModel::operator=(RawModel&&) noexcept = default;
RawModel::~RawModel() = default;

}  // namespace client::items
