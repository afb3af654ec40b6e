#pragma once
// A bounded one-line text of a packet to the server, for the errors that
// name it: the case name, then the record with its fields. Values without a
// description of their own show as "..".

#include "calyra-core/describe.hpp"
#include "calyra-protocol/serverbound/records.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
        TRY_VOID(f.write(T::record_name));
        FieldDescriber d{f};
        T::fields(value, d);
        TRY_VOID(d.result);
        if (!d.first) return f.write(" }");
        return {};
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return f.write("None");
        TRY_VOID(f.write("Some("));
        TRY_VOID(describe_any(f, *value));
        return f.write(")");
    } else if constexpr (IsSequence<T>::value) {
        TRY_VOID(f.write("["));
        bool first = true;
        for (const auto& e : value) {
            if (!first) TRY_VOID(f.write(", "));
            first = false;
            TRY_VOID(describe_any(f, e));
        }
        return f.write("]");
    } else if constexpr (std::is_enum_v<T>) {
        return f.write("..");
    } else if constexpr (calyra_core::Describable<T>) {
        return calyra_core::describe_value(f, value);
    } else {
        return f.write("..");
    }
}

}  // namespace describe_detail

template <class Union, std::size_t N>
std::string packet_string(const Union& packet, const std::array<std::string_view, N>& names,
                          std::size_t max_bytes) {
    std::string out;
    calyra_core::BoundedSink sink(out, max_bytes);
    calyra_core::Formatter f(sink);
    const auto r = std::visit(
        [&](const auto& record) -> calyra_core::SinkResult {
            TRY_VOID(f.write(names[packet.id()]));
            TRY_VOID(f.write("("));
            TRY_VOID(describe_detail::describe_any(f, record));
            return f.write(")");
        },
        packet.value);
    if (!r) out += "…";
    return out;
}

}  // namespace calyra_protocol::serverbound
