#pragma once
// A bounded one-line text of a packet to the server, for the errors that
// name it: the case name, then the record with its fields. Only numbers,
// texts and identifiers are spelled out, other values show as "..", which
// keeps this cold path cheap to build.

#include "calyra-core/describe.hpp"

#include <fmt/format.h>
#include "calyra-protocol/serverbound/records.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_protocol::serverbound {

namespace describe_detail {

template <class T>
calyra_core::SinkResult describe_any(calyra_core::Formatter& f, const T& value);

template <class T>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<std::vector<T>> : std::true_type {};
template <class T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

struct FieldDescriber {
    calyra_core::Formatter& f;
    bool first = true;
    calyra_core::SinkResult result{};
    template <class W, class V, class... R>
    void operator()(W, std::string_view name, const V& value, const R&...) {
        if (!result) return;
        result = f.write(first ? " { " : ", ");
        first = false;
        if (result) result = f.write(name);
        if (result) result = f.write(": ");
        if (result) result = describe_any(f, value);
    }
};

template <class T>
calyra_core::SinkResult describe_any(calyra_core::Formatter& f, const T& value) {
    if constexpr (calyra_buf::HasFields<T>) {
        TRY(f.write(T::record_name));
        FieldDescriber d{f};
        T::fields(value, d);
        TRY(d.result);
        if (!d.first) return f.write(" }");
        return {};
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return f.write("None");
        TRY(f.write("Some("));
        TRY(describe_any(f, *value));
        return f.write(")");
    } else if constexpr (IsSequence<T>::value) {
        TRY(f.write("["));
        bool first = true;
        for (const auto& e : value) {
            if (!first) TRY(f.write(", "));
            first = false;
            TRY(describe_any(f, e));
        }
        return f.write("]");
    } else if constexpr (std::is_same_v<T, bool>) {
        return f.write(value ? "true" : "false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return f.write(fmt::format("{}", +value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return f.write(calyra_buf::quoted(value));
    } else if constexpr (std::is_same_v<T, registries::Identifier>) {
        return f.write(fmt::format("{}", value));
    } else {
        return f.write("..");
    }
}

}  // namespace describe_detail

// The text of one record under its case name; a cut ends with "…".
template <class Record>
std::string record_packet_string(std::string_view name, const Record& record,
                                 std::size_t max_bytes) {
    std::string out;
    calyra_core::BoundedSink sink(out, max_bytes);
    calyra_core::Formatter f(sink);
    const auto r = [&]() -> calyra_core::SinkResult {
        TRY(f.write(name));
        TRY(f.write("("));
        TRY(describe_detail::describe_any(f, record));
        return f.write(")");
    }();
    if (!r) out += "…";
    return out;
}

template <class Union, std::size_t N>
std::string packet_string(const Union& packet, const std::array<std::string_view, N>& names,
                          std::size_t max_bytes) {
    return std::visit(
        [&](const auto& record) {
            return record_packet_string(names[packet.id()], record, max_bytes);
        },
        packet.value);
}

// As packet_string for the alternatives Lo to Hi - 1 only, so that a union
// of many records is described from several files.
template <std::size_t Lo, std::size_t Hi, class Union, std::size_t N>
std::string packet_string_range(const Union& packet, const std::array<std::string_view, N>& names,
                                std::size_t max_bytes) {
    const std::size_t id = packet.value.index();
    std::string out;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((id == Lo + I ? (out = record_packet_string(
                                    names[id], std::get<Lo + I>(packet.value), max_bytes),
                                true)
                             : false) ||
               ...);
    }
    (std::make_index_sequence<Hi - Lo>{});
    return out;
}

}  // namespace calyra_protocol::serverbound
