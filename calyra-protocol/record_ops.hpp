#pragma once
// The table entries of the packet unions, for the generated files that
// define them next to the records' headers.

#include "calyra-buf/wire.hpp"
#include "calyra-protocol/packet_union.hpp"

#include <memory>

namespace calyra_protocol::record_ops {

template <class T>
void* make() {
    return new T{};
}
template <class T>
void destroy(void* record) noexcept {
    delete static_cast<T*>(record);
}
template <class T>
void* copy(const void* record) {
    return new T(*static_cast<const T*>(record));
}
template <class T>
bool equal(const void* a, const void* b) {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}
template <class T>
calyra_core::SinkResult describe(calyra_core::Formatter& f, std::string_view case_name,
                                 const void* record) {
    return calyra_core::describe_tuple1(f, case_name, *static_cast<const T*>(record));
}
// Reads in place where the packet will hold the record, so the record is
// never moved.
template <class T>
calyra_buf::BufResult<void*> read(calyra_buf::Cursor& c) {
    std::unique_ptr<T> record(new T{});
    if (auto r = calyra_buf::read_fields_into(c, *record); !r) [[unlikely]]
        return tl::unexpected(std::move(r).error());
    return record.release();
}

template <class T>
constexpr RecordOps from_server() {
    return RecordOps{&make<T>, &destroy<T>, &copy<T>, &equal<T>, &describe<T>, &read<T>, nullptr};
}
// Write is the record writer of packets to the server, found where the
// record's header declares it.
template <class T, auto Write>
constexpr RecordOps to_server() {
    return RecordOps{&make<T>,
                     &destroy<T>,
                     &copy<T>,
                     &equal<T>,
                     &describe<T>,
                     nullptr,
                     [](const void* record, calyra_buf::WriteBuf& buf) {
                         return Write(*static_cast<const T*>(record), buf);
                     }};
}

}  // namespace calyra_protocol::record_ops
