#pragma once
// Value forms shared by the model and item-definition readers, read with
// platform/json's typed records.

#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <array>

namespace client::items {

// A 32-bit float field: any JSON number, as its nearest float. A number
// beyond the float range does not fit the field and fails the file (an
// infinity would travel on into matrices and vertex positions).
struct F32 {
    float value = 0;
    constexpr F32() = default;
    constexpr F32(float v) : value(v) {}                // NOLINT(google-explicit-constructor)
    constexpr operator float() const { return value; }  // NOLINT(google-explicit-constructor)
};

using F32x3 = std::array<F32, 3>;
using F32x4 = std::array<F32, 4>;

}  // namespace client::items

template <>
struct platform::json::Codec<client::items::F32> {
    static tl::expected<void, Error> read(Reader& reader, client::items::F32& out);
    static void write(Writer& writer, const client::items::F32& value) {
        writer.number(Number(static_cast<double>(value.value)));
    }
};
