#pragma once
// The JSON-lines record a scripted test server keeps of what its client
// sent: one object per line, read with the project's own JSON reader.

#include "platform/json/reader.hpp"
#include "platform/json/value.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_testing {

class RecordEntry {
public:
    explicit RecordEntry(platform::json::Value value) : value_(std::move(value)) {}

    bool has(std::string_view key) const { return value_.find(key) != nullptr; }
    // The string under `key`; empty when it is absent or not a string.
    std::string text(std::string_view key) const {
        const platform::json::Value* v = value_.find(key);
        const auto s = v != nullptr ? v->as_string() : std::nullopt;
        return s ? std::string(*s) : std::string();
    }
    // The integer under `key`; `fallback` when it is absent or not an integer.
    std::int64_t integer(std::string_view key, std::int64_t fallback = -1) const {
        const platform::json::Value* v = value_.find(key);
        const auto n = v != nullptr ? v->as_i64() : std::nullopt;
        return n ? *n : fallback;
    }
    const platform::json::Value& value() const { return value_; }

private:
    platform::json::Value value_;
};

// Every line that parses; a line the server is still writing is skipped.
inline std::vector<RecordEntry> parse_record(const std::vector<std::string>& lines) {
    std::vector<RecordEntry> out;
    for (const std::string& line : lines) {
        auto v = platform::json::parse(line);
        if (v && v->is_object()) out.emplace_back(std::move(*v));
    }
    return out;
}

}  // namespace quenk_testing
