/*
 * Reads single scalars for the lenient templates. Each function returns false for a value of the
 * wrong kind or range and writes `out` only on success, so a caller's earlier value survives a
 * failure.
 */
#include "platform/json/lenient.hpp"

#include <algorithm>

namespace platform::json::detail {

bool read_lenient_bool(const Value& value, bool& out) {
    const bool* b = value.if_bool();
    if (b == nullptr) return false;
    out = *b;
    return true;
}

bool read_lenient_signed(const Value& value, std::int64_t min, std::int64_t max,
                         std::int64_t& out) {
    const Number* n = value.if_number();
    if (n == nullptr) return false;
    const std::optional<std::int64_t> i = n->as_i64();
    // The range is tested before the caller narrows the result: 300 for an 8-bit unsigned field is
    // refused, not cut to 44.
    if (!n->is_integer() || !i || *i < min || *i > max) return false;
    out = *i;
    return true;
}

bool read_lenient_unsigned(const Value& value, std::uint64_t max, std::uint64_t& out) {
    const Number* n = value.if_number();
    if (n == nullptr) return false;
    const std::optional<std::uint64_t> u = n->as_u64();
    if (!n->is_integer() || !u || *u > max) return false;
    out = *u;
    return true;
}

bool read_lenient_number(const Value& value, bool to_float, double& out) {
    const Number* n = value.if_number();
    if (n == nullptr) return false;
    out = n->as_double();
    // Casting a double beyond the float range is undefined, so 1e39 becomes FLT_MAX before the
    // caller casts.
    if (to_float) out = std::clamp(out, -double{FLT_MAX}, double{FLT_MAX});
    return true;
}

bool read_lenient_string(const Value& value, std::string& out) {
    const std::string* s = value.if_string();
    if (s == nullptr) return false;
    out = *s;
    return true;
}

}  // namespace platform::json::detail
