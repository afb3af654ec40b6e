/*
 * Moves block positions, vectors and game modes between wire bytes, NBT and memory, and renders
 * positions and vectors as text. Fixed-width reads check the whole length through need() first,
 * while variable-length parts go through TRY one by one. A motion vector passes through two
 * layers: encode_packed_vec3 reduces three doubles to one shared scale and three 15-bit fields,
 * and write_packed_vec3 puts the result on the wire; read_packed_vec3 and decode_packed_vec3 run
 * the same path backwards. The fmt formatters at the end delegate to the display functions.
 */
#include "calyra-core/position.hpp"

#include "nbt/tape.hpp"
#include "nbt/value.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_core {

namespace cb = calyra_buf;

std::string minecraft_entity_id_debug(MinecraftEntityId id) {
    return fmt::format("eid({})", id.id);
}

// The masks keep a negative coordinate's sign bits out of the neighbouring fields: y = -1 becomes
// 0xFFF and leaves z untouched.
std::uint64_t pack_block_pos(const BlockPos& p) noexcept {
    const auto x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) & 0x3FFFFFF;
    const auto z = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.z)) & 0x3FFFFFF;
    const auto y = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)) & 0xFFF;
    return x << 38 | z << 12 | y;
}

BlockPos unpack_block_pos(std::uint64_t v) noexcept {
    // The left shifts drop the fields above and bring the wanted field's top bit to bit 63, so
    // that the shift back copies its sign: a stored y of 0xFFF comes out as -1.
    const auto s = static_cast<std::int64_t>(v);
    // Arithmetic right shifts of the signed word sign-extend each field.
    return BlockPos{
        static_cast<std::int32_t>(s >> 38),
        static_cast<std::int32_t>(static_cast<std::int64_t>(v << 52) >> 52),
        static_cast<std::int32_t>(static_cast<std::int64_t>(v << 26) >> 38),
    };
}

cb::BufResult<BlockPos> read_block_pos(cb::Cursor& cur) {
    return unpack_block_pos(TRY(cb::read_u64_be(cur)));
}

void write_block_pos(const BlockPos& pos, cb::WriteBuf& buf) {
    cb::write_u64_be(pack_block_pos(pos), buf);
}

cb::BufResult<GlobalPos> read_global_pos(cb::Cursor& cur) {
    // The two reads are separate statements because the identifier precedes the position on the
    // wire.
    auto dimension = TRY(registries::read_identifier(cur));
    const BlockPos pos = TRY(read_block_pos(cur));
    return GlobalPos{std::move(dimension), pos};
}

namespace {

// All n bytes must be there before any is taken.
bool need(cb::Cursor& cur, std::size_t n) {
    if (cur.remaining() >= n) return true;
    // A short value uses up the rest of the input, so no later read can start in the middle of it.
    cur.skip_to_end();
    return false;
}

}  // namespace

cb::BufResult<Vec3> read_vec3_f64_be(cb::Cursor& cur) {
    // Three doubles of 8 bytes. This one check is what permits dereferencing the read results
    // below without testing them.
    if (!need(cur, 24)) return tl::unexpected(cb::io_eof());
    const double x = *cb::read_f64_be(cur);
    const double y = *cb::read_f64_be(cur);
    const double z = *cb::read_f64_be(cur);
    return Vec3{x, y, z};
}

cb::BufResult<BlockPos> read_i32_triple_be(cb::Cursor& cur) {
    if (!need(cur, 12)) return tl::unexpected(cb::io_eof());
    const std::int32_t x = *cb::read_i32_be(cur);
    const std::int32_t y = *cb::read_i32_be(cur);
    const std::int32_t z = *cb::read_i32_be(cur);
    return BlockPos{x, y, z};
}

// VarInts differ in length, so no total can be checked beforehand and each read has to report its
// own failure.
cb::BufResult<BlockPos> read_varint_triple(cb::Cursor& cur) {
    const std::int32_t x = TRY(cb::read_varint(cur));
    const std::int32_t y = TRY(cb::read_varint(cur));
    const std::int32_t z = TRY(cb::read_varint(cur));
    return BlockPos{x, y, z};
}

namespace {

template <class T>
std::optional<Vec3> vec3_of(const std::vector<T>& v) {
    // The NbtValue overload gets here without a length check of its own, so v[0] to v[2] depend on
    // this test.
    if (v.size() != 3) return std::nullopt;
    return Vec3{static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
}

std::optional<Vec3> vec3_of_list(const nbt::NbtList& list) {
    if (const auto* f = list.get_if<nbt::TagKind::Float>()) return vec3_of(*f);
    if (const auto* d = list.get_if<nbt::TagKind::Double>()) return vec3_of(*d);
    return std::nullopt;
}

}  // namespace

std::optional<Vec3> read_nbt_vec3(const nbt::TapeTag& tag) {
    auto list = tag.as_list();
    // Length and element kind are settled on the tape first, so a long or unsuitable list is
    // refused before it is converted to an owned one.
    if (!list || list->size() != 3) return std::nullopt;
    const auto kind = list->element_kind();
    if (kind != nbt::TagKind::Float && kind != nbt::TagKind::Double) return std::nullopt;
    return vec3_of_list(nbt::tape_list_to_owned(*list));
}

std::optional<Vec3> read_nbt_vec3(const nbt::NbtValue& value) {
    if (const auto* list = value.get_if<nbt::TagKind::List>()) return vec3_of_list(*list);
    return std::nullopt;
}

cb::BufResult<PackedVec3> read_packed_vec3(cb::Cursor& cur) {
    const std::uint8_t a = TRY(cb::read_u8(cur));
    // A zero first byte is the entire value. The other forms cannot start with zero when encoded
    // here, since their low three bits hold a nonzero scale part.
    if (a == 0) return PackedVec3{PackedVec3::Zero{}};
    // One byte for b and four for c.
    if (!need(cur, 5)) return tl::unexpected(cb::io_eof());
    const std::uint8_t b = *cb::read_u8(cur);
    const std::uint32_t c = *cb::read_u32_be(cur);
    // Bit 2 announces that the upper scale bits follow as a VarInt; encode_packed_vec3 sets it for
    // scales of 4 and more.
    if (a & 4) {
        const std::uint32_t d = TRY(cb::read_varint_u32(cur));
        return PackedVec3{PackedVec3::Extended{a, b, c, d}};
    }
    return PackedVec3{PackedVec3::Normal{a, b, c}};
}

void write_packed_vec3(const PackedVec3& v, cb::WriteBuf& buf) {
    if (const auto* n = std::get_if<PackedVec3::Normal>(&v.value)) {
        buf.push_back(n->a);
        buf.push_back(n->b);
        cb::write_u32_be(n->c, buf);
    } else if (const auto* e = std::get_if<PackedVec3::Extended>(&v.value)) {
        buf.push_back(e->a);
        buf.push_back(e->b);
        cb::write_u32_be(e->c, buf);
        cb::write_varint_u32(e->d, buf);
    } else {
        buf.push_back(0);
    }
}

namespace {

// The largest scale that fits the wire form: two bits in the low byte and 32 in d.
constexpr double packed_limit = 17179869183.0;                  // 2^34 - 1
// Half a quantising step at scale 1. Anything smaller would round to the middle step, 16383, and
// decode as zero, so Zero loses nothing.
constexpr double packed_min_magnitude = 3.051944088384301e-05;  // 1 / 32766
// An even count, so that 0.0 falls exactly on step 16383; the top step still fits in 15 bits.
constexpr double packed_steps = 32766.0;

double sanitise(double v) {
    // std::clamp would let NaN through, and converting it to an integer later is undefined.
    // Infinities do become the limits.
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -packed_limit, packed_limit);
}

// Maps -scale .. scale onto the steps: at scale 2, the value -2 gives 0, 0 gives 16383 and 1 gives
// 24574.5, rounded to 24575.
std::uint64_t quantise(double v, double scale) {
    // Within the scale the value is 0 .. 32766; std::round rounds halves away
    // from zero.
    const double q = std::round((v / scale * 0.5 + 0.5) * packed_steps);
    return static_cast<std::uint64_t>(std::clamp(q, 0.0, packed_steps));
}

}  // namespace

PackedVec3 encode_packed_vec3(const Vec3& in) noexcept {
    const double x = sanitise(in.x), y = sanitise(in.y), z = sanitise(in.z);
    const double m = std::max({std::abs(x), std::abs(y), std::abs(z)});
    if (m < packed_min_magnitude) return PackedVec3{PackedVec3::Zero{}};
    // The scale is a whole number no smaller than the largest component, which keeps v / scale
    // within -1 .. 1. All three share it, so a small component beside a large one loses precision.
    const auto scale = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(m)));
    const auto s = static_cast<double>(scale);
    // Scale 9 stores 9 & 3 = 1 with the flag 4, giving 5, and leaves 9 >> 2 = 2 for d; decoding
    // computes 1 | 2 << 2 = 9.
    const std::uint64_t low = scale < 4 ? scale : ((scale & 3) | 4);
    // Three 15-bit fields start at bits 3, 18 and 33 and end at bit 47, so the part above the low
    // 16 bits fits in c.
    const std::uint64_t packed =
        quantise(x, s) << 3 | quantise(y, s) << 18 | quantise(z, s) << 33 | low;
    const auto a = static_cast<std::uint8_t>(packed & 0xFF);
    const auto b = static_cast<std::uint8_t>((packed >> 8) & 0xFF);
    const auto c = static_cast<std::uint32_t>(packed >> 16);
    if (scale >= 4)
        return PackedVec3{PackedVec3::Extended{a, b, c, static_cast<std::uint32_t>(scale >> 2)}};
    return PackedVec3{PackedVec3::Normal{a, b, c}};
}

Vec3 decode_packed_vec3(const PackedVec3& v) noexcept {
    std::uint8_t a = 0, b = 0;
    std::uint32_t c = 0;
    std::uint64_t scale = 0;
    if (const auto* n = std::get_if<PackedVec3::Normal>(&v.value)) {
        a = n->a, b = n->b, c = n->c;
        scale = a & 3;
    } else if (const auto* e = std::get_if<PackedVec3::Extended>(&v.value)) {
        a = e->a, b = e->b, c = e->c;
        // d may use all 32 bits, so it is widened before the shift.
        scale = (a & 3) | (std::uint64_t{e->d} << 2);
    } else {
        return Vec3{};
    }
    const std::uint64_t p = a | std::uint64_t{b} << 8 | std::uint64_t{c} << 16;
    const auto s = static_cast<double>(scale);
    auto component = [&](int shift) {
        // A 15-bit field can also hold 32767, which the encoder does not produce; capping it keeps
        // the component within the scale.
        const auto q = std::min<std::uint64_t>((p >> shift) & 0x7FFF, 32766);
        return (static_cast<double>(q) * 2.0 / packed_steps - 1.0) * s;
    };
    return Vec3{component(3), component(18), component(33)};
}

cb::BufResult<GameMode> read_game_mode(cb::Cursor& cur) {
    const std::uint32_t id = TRY(cb::read_varint_u32(cur));
    // Read as unsigned, a negative id becomes a large number and fails this same comparison. An
    // unknown id still counts as a successful read.
    if (id <= 3) return static_cast<GameMode>(id);
    QLOG_DEBUG("calyra_core::game_type", "Unknown game mode id {}, defaulting to survival", id);
    return GameMode::Survival;
}

std::string block_pos_display(const BlockPos& p) {
    return fmt::format("{} {} {}", p.x, p.y, p.z);
}

std::string block_pos_debug(const BlockPos& p) {
    return fmt::format("BlockPos {{ x: {}, y: {}, z: {} }}", p.x, p.y, p.z);
}

namespace {

// The shortest decimal form that reads back to the same value, written
// without an exponent.
void append_plain(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    const std::string s = fmt::format("{}", v);
    const auto e = s.find('e');
    if (e == std::string::npos) {
        out += s;
        return;
    }
    // d.ddde[+-]XX -> digits and decimal exponent.
    std::string mantissa = s.substr(0, e);
    const int exp = std::stoi(s.substr(e + 1));
    bool negative = false;
    if (!mantissa.empty() && mantissa[0] == '-') {
        negative = true;
        mantissa.erase(0, 1);
    }
    std::string digits;
    int point = 0;  // digits before the decimal point in `mantissa`
    for (char ch : mantissa) {
        if (ch == '.') continue;
        digits += ch;
    }
    // Without a '.', find returns npos, which turns negative in the cast; the point then sits
    // after the last digit.
    point = static_cast<int>(mantissa.find('.'));
    if (point < 0) point = static_cast<int>(mantissa.size());
    // 1.5e-07 has digits "15" and point 1 - 7 = -6, giving "0." with six zeros and "15"; 1e+20 has
    // point 21 and gets 20 zeros appended.
    point += exp;
    if (negative) out += '-';
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= static_cast<int>(digits.size())) {
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
}

void append_component(std::string& out, double v, int precision) {
    // A negative precision selects the shortest form. Values that are not finite go the same way,
    // so NaN is spelt alike with and without a precision.
    if (precision < 0 || std::isnan(v) || std::isinf(v))
        append_plain(out, v);
    else
        out += fmt::format("{:.{}f}", v, precision);
}

}  // namespace

std::string vec3_display(const Vec3& v, int precision) {
    std::string out;
    append_component(out, v.x, precision);
    out += ' ';
    append_component(out, v.y, precision);
    out += ' ';
    append_component(out, v.z, precision);
    return out;
}

}  // namespace calyra_core

fmt::format_context::iterator fmt::formatter<calyra_core::BlockPos>::format(
    const calyra_core::BlockPos& p, format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(calyra_core::block_pos_display(p), ctx);
}

fmt::format_context::iterator fmt::formatter<calyra_core::Vec3>::format(const calyra_core::Vec3& v,
                                                                        format_context& ctx) const {
    // Only the precision survives parse(), so a width or alignment in the format spec has no
    // effect on a vector.
    const std::string text = calyra_core::vec3_display(v, precision);
    return std::copy(text.begin(), text.end(), ctx.out());
}
