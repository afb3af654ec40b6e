/*
 * Reads the client's format from version JSON and picks the overlay directories of a pack whose
 * range holds that format. parse_pack_mcmeta works in two passes: parse_entry first turns the
 * whole list into Entry values, then the lowest starting major among them settles below_65, and
 * decide applies that one rule to each ranged entry. The passes cannot be merged, because a late
 * entry can change what an earlier one must declare. The first failure ends the parse, so one bad
 * entry costs the whole result.
 */
#include "client/resources/pack_meta.hpp"
#include "platform/base/text.hpp"

#include "client/resources/resource_error.hpp"
#include "platform/base/try.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/writer.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace client::resources {

namespace json = platform::json;

namespace {

// The last format that `formats` can describe, and the first that needs
// `min_format` and `max_format`.
constexpr std::int32_t last_formats_format = 64;
constexpr std::int32_t first_ranged_format = 65;

// One entry as written, before its range is judged. An empty optional means the member was absent,
// which decide must be able to tell from a format of 0.
struct Entry {
    std::string directory;
    std::optional<PackFormat> min_format;
    std::optional<PackFormat> max_format;
    std::optional<std::pair<std::int32_t, std::int32_t>> formats;
};

using K = PackMetaError::Kind;

// Leaves the layer empty; the wrap helpers below name the directory where it is known.
tl::unexpected<PackMetaError> fail(K kind, std::string value = {}) {
    PackMetaError e;
    e.kind = kind;
    e.value = std::move(value);
    return tl::unexpected(std::move(e));
}

std::string compact(const json::Value& v) {
    return json::write(v);
}

// Accepts any JSON number and cuts fractions toward zero, so 34.9 reads as 34 and -0.5 as 0. All
// number kinds are widened to 64 bits first and share the range check at the end, where 3000000000
// is refused as NotInteger.
tl::expected<std::int32_t, PackMetaError> integer_element(const json::Value& v) {
    const json::Number* n = v.if_number();
    if (n == nullptr) return fail(K::NotInteger, compact(v));
    std::int64_t wide = 0;
    switch (n->kind()) {
        case json::Number::Kind::Unsigned:
            // Without the clamp a huge unsigned value would turn negative: 18446744073709551615
            // would become -1 and pass the 32-bit check below. Clamped, it stays too large and is
            // refused.
            wide = n->unsigned_value() >
                           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(n->unsigned_value());
            break;
        case json::Number::Kind::Signed:
            wide = n->signed_value();
            break;
        case json::Number::Kind::Float: {
            // Converting NaN or a double outside the 64-bit range is undefined, so those cases are
            // settled before the cast. The upper test includes its bound because 2^63 is one past
            // the largest value, while -2^63 itself still fits.
            const double d = std::trunc(n->float_value());
            if (std::isnan(d))
                wide = 0;
            else if (d >= 9223372036854775808.0)
                wide = std::numeric_limits<std::int64_t>::max();
            else if (d < -9223372036854775808.0)
                wide = std::numeric_limits<std::int64_t>::min();
            else
                wide = static_cast<std::int64_t>(d);
            break;
        }
    }
    if (wide < std::numeric_limits<std::int32_t>::min() ||
        wide > std::numeric_limits<std::int32_t>::max())
        return fail(K::NotInteger, compact(v));
    return static_cast<std::int32_t>(wide);
}

// Reads a bare number or an array that starts with major and minor. When the minor is not given,
// default_minor fills it, so the caller chooses whether 70 means the start or the end of the 70
// series.
tl::expected<PackFormat, PackMetaError> format_value(const json::Value& v,
                                                     std::int32_t default_minor) {
    PackFormat f;
    if (const json::Array* a = v.if_array()) {
        if (a->empty() || a->size() > 256) return fail(K::ElementCount, compact(v));
        std::vector<std::int32_t> values;
        values.reserve(a->size());
        // Elements past the second are not used but must still be integers: [88, 1, 7] gives {88,
        // 1}, while a string in third place fails the entry.
        for (const json::Value& e : *a) values.push_back(TRY(integer_element(e)));
        f = {values[0], values.size() == 1 ? default_minor : values[1]};
    } else if (v.is_number()) {
        f = {TRY(integer_element(v)), default_minor};
    } else {
        return fail(K::NotInteger, compact(v));
    }
    // Checked on the finished pair, so a negative minor is refused as well as a negative major.
    if (f.major < 0 || f.minor < 0) return fail(K::Negative, compact(v));
    return f;
}

// Three spellings give one inclusive range of majors: the array [34, 45], an object with
// min_inclusive 34 and max_inclusive 45, or a single number, where 34 becomes {34, 34}.
tl::expected<std::pair<std::int32_t, std::int32_t>, PackMetaError> formats_value(
    const json::Value& v) {
    std::pair<std::int32_t, std::int32_t> range;
    if (const json::Array* a = v.if_array()) {
        if (a->size() != 2) return fail(K::FormatsNotPair, compact(v));
        range = {TRY(integer_element((*a)[0])), TRY(integer_element((*a)[1]))};
    } else if (const json::Object* o = v.if_object()) {
        const json::Value* lo = o->find("min_inclusive");
        const json::Value* hi = o->find("max_inclusive");
        if (lo == nullptr || hi == nullptr) return fail(K::FormatsBounds, compact(v));
        range = {TRY(integer_element(*lo)), TRY(integer_element(*hi))};
    } else if (v.is_number()) {
        const std::int32_t n = TRY(integer_element(v));
        range = {n, n};
    } else {
        return fail(K::NotInteger, compact(v));
    }
    if (range.first > range.second) return fail(K::FormatsReversed, compact(v));
    return range;
}

tl::expected<Entry, PackMetaError> parse_entry(const json::Value& entry) {
    const json::Object* o = entry.if_object();
    if (o == nullptr) return fail(K::EntryNotObject);
    const json::Value* dir = o->find("directory");
    if (dir == nullptr || !dir->is_string()) return fail(K::NoDirectory);
    Entry e;
    e.directory = *dir->if_string();
    if (!is_overlay_directory_name(e.directory)) return fail(K::BadDirectory, e.directory);
    // From here on the directory name is known, so errors in the range members are labelled with
    // it. The checks above return without a layer.
    auto wrap = [&](PackMetaError m) {
        m.layer = e.directory;
        return tl::unexpected(std::move(m));
    };
    if (const json::Value* v = o->find("min_format")) {
        auto f = format_value(*v, 0);
        if (!f) return wrap(std::move(f.error()));
        e.min_format = *f;
    }
    if (const json::Value* v = o->find("max_format")) {
        // The largest minor leaves the end open: a max_format of 88 becomes {88, 2147483647}, so a
        // client at {88, 3} is still inside.
        auto f = format_value(*v, std::numeric_limits<std::int32_t>::max());
        if (!f) return wrap(std::move(f.error()));
        e.max_format = *f;
    }
    if (const json::Value* v = o->find("formats")) {
        auto f = formats_value(*v);
        if (!f) return wrap(std::move(f.error()));
        e.formats = *f;
    }
    return e;
}

// The range of client formats an entry applies to.
tl::expected<std::pair<PackFormat, PackFormat>, PackMetaError> decide(const Entry& e,
                                                                      bool below_65) {
    auto wrap = [&](K kind, std::int32_t first = 0, std::int32_t second = 0) {
        PackMetaError m;
        m.kind = kind;
        m.layer = e.directory;
        m.first = first;
        m.second = second;
        return tl::unexpected(std::move(m));
    };
    // Refusing a lone bound first means that below this line the two are either both present or
    // both absent.
    if (e.min_format.has_value() != e.max_format.has_value()) return wrap(K::MinMaxApart);
    // The rule holds for the whole list: an entry with only min_format 70 and max_format 75 fails
    // here when another entry starts at 34. Past this line, formats can be dereferenced whenever
    // below_65 is true.
    if (below_65 && !e.formats) return wrap(K::FormatsRequired, last_formats_format);
    if (e.min_format && e.max_format) {
        // Compares major, then minor: [70, 2] up to [70, 1] is refused.
        if (*e.min_format > *e.max_format) return wrap(K::MinAboveMax);
        if (!below_65) {
            if (e.formats) return wrap(K::FormatsUnused, first_ranged_format);
        } else {
            if (e.formats->first != e.min_format->major)
                return wrap(K::StartsDiffer, e.formats->first, e.min_format->major);
            // The old notation may stop at 64 or name the true end. For min_format 60 and
            // max_format 70, formats of [60, 64] and [60, 70] pass, while [60, 68] is refused.
            if (e.formats->second != last_formats_format &&
                e.formats->second != e.max_format->major)
                return wrap(K::EndsDiffer, e.formats->second, e.max_format->major);
        }
        // The explicit bounds decide; formats was only checked for agreement, so its end of 64
        // does not shorten the range.
        return std::pair{*e.min_format, *e.max_format};
    }
    // formats is present here, since the caller sets aside entries with no range member at all and
    // a lone bound was refused above. [34, 45] becomes {34, 0} to {45, 0}.
    if (e.formats->second <= last_formats_format)
        return std::pair{PackFormat{e.formats->first, 0}, PackFormat{e.formats->second, 0}};
    return wrap(K::RangeRequired, last_formats_format);
}

}  // namespace

bool is_overlay_directory_name(std::string_view d) {
    if (d.empty()) return false;
    for (const char c : d) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The major is required, and without a usable one there is no result. An absent or unusable minor
// just leaves 0.
std::optional<PackFormat> read_client_pack_format(std::string_view bytes) {
    auto doc = json::parse(bytes);
    if (!doc) return std::nullopt;
    const json::Value* pack = doc->find("pack_version");
    if (pack == nullptr) return std::nullopt;
    const json::Value* major = pack->find("resource_major");
    if (major == nullptr || !major->is_number() || !major->if_number()->is_integer())
        return std::nullopt;
    const auto m = major->as_i64();
    // Refused rather than narrowed: 4294967384 cut to 32 bits would pass for format 88.
    if (!m || *m < std::numeric_limits<std::int32_t>::min() ||
        *m > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    PackFormat f{static_cast<std::int32_t>(*m), 0};
    if (const json::Value* minor = pack->find("resource_minor")) {
        const auto n = minor->is_number() && minor->if_number()->is_integer()
                           ? minor->as_i64()
                           : std::optional<std::int64_t>{};
        if (n && *n >= std::numeric_limits<std::int32_t>::min() &&
            *n <= std::numeric_limits<std::int32_t>::max())
            f.minor = static_cast<std::int32_t>(*n);
    }
    return f;
}

tl::expected<PackMeta, PackMetaError> parse_pack_mcmeta(std::string_view bytes, PackFormat client) {
    // Tested before parsing, so bad encoding is reported as NotUtf8 and not as a JSON error.
    if (!platform::text::is_valid_utf8(bytes)) return fail(K::NotUtf8);
    // JSON has no place for a byte-order mark, so every leading one is stripped, even when several
    // follow each other.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    while (bytes.starts_with(bom)) bytes.remove_prefix(bom.size());
    auto doc = json::parse(bytes);
    if (!doc) {
        PackMetaError e;
        e.kind = K::Json;
        e.json = std::move(doc.error());
        return tl::unexpected(std::move(e));
    }
    const json::Object* root = doc->if_object();
    if (root == nullptr) return fail(K::RootNotObject);

    PackMeta meta;
    const json::Value* overlays = root->find("overlays");
    // A pack without overlays is valid and gives two empty lists.
    if (overlays == nullptr) return meta;
    const json::Value* list = overlays->find("entries");
    if (list == nullptr || !list->is_array()) return fail(K::EntriesNotList);

    std::vector<Entry> entries;
    entries.reserve(list->if_array()->size());
    for (const json::Value& v : *list->if_array()) entries.push_back(TRY(parse_entry(v)));

    // The lowest major at which any entry starts, taken from min_format and formats. A lone
    // max_format tells nothing about a start and is left out; decide refuses it later. Starts of
    // 70 and 34 give 34, which makes below_65 true; with no start at all it stays false.
    std::optional<std::int32_t> lowest;
    for (const Entry& e : entries) {
        std::optional<std::int32_t> start;
        if (e.min_format) start = e.min_format->major;
        if (e.formats) start = start ? std::min(*start, e.formats->first) : e.formats->first;
        if (start) lowest = lowest ? std::min(*lowest, *start) : *start;
    }
    const bool below_65 = lowest && *lowest < first_ranged_format;

    for (const Entry& e : entries) {
        // Must come before decide, which relies on at least one range member. Such a directory is
        // reported in unranged and not applied.
        if (!e.min_format && !e.max_format && !e.formats) {
            meta.unranged.push_back(e.directory);
            continue;
        }
        const auto [low, high] = TRY(decide(e, below_65));
        // Both ends count as inside: client {88, 0} matches {80, 0} to {88, 0} but not a range
        // starting at {88, 1}.
        if (low <= client && client <= high) meta.overlays.push_back(e.directory);
    }
    return meta;
}

}  // namespace client::resources
