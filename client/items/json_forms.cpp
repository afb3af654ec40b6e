#include "client/items/json_forms.hpp"

#include <cmath>

namespace platform::json {

tl::expected<void, Error> Codec<client::items::F32>::read(Reader& reader, client::items::F32& out) {
    if (TRY(reader.peek()) != Reader::Next::Number)
        return tl::unexpected(reader.invalid_type("f32"));
    const double d = TRY(reader.read_number()).as_double();
    // From halfway between the largest float and 2^128 on, the nearest float
    // is an infinity.
    constexpr double limit = 0x1.ffffffp127;
    if (!(std::fabs(d) < limit))
        return tl::unexpected(reader.fix(Error::invalid_value(Unexpected::of_float(d), "f32")));
    out.value = std::fabs(d) > 0x1.fffffep127
                    ? std::copysign(0x1.fffffep127f, static_cast<float>(d))
                    : static_cast<float>(d);
    return {};
}

}  // namespace platform::json
