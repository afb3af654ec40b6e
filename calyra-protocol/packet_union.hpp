#pragma once
// The one shape of every packet union: the packet's id and its record, which
// lives on the heap behind one table of operations per union, indexed by id.
// Moving a packet moves a pointer; making, copying, comparing, describing,
// reading and writing one go through the table, so no file that handles
// packets instantiates a many-way variant. Each union's names, table and
// record operations are generated from packets.txt (tools/gen_packets.py).

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-core/describe.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace calyra_protocol {

// What a union does with one record type, by untyped pointer. A union from
// the server reads its records, one to the server writes them; the other
// entry is null.
struct RecordOps {
    void* (*make)();
    void (*destroy)(void* record) noexcept;
    void* (*copy)(const void* record);
    bool (*equal)(const void* a, const void* b);
    // The case name around the record: KeepAlive(ClientboundKeepAlive { id: 5 }).
    calyra_core::SinkResult (*describe)(calyra_core::Formatter& f, std::string_view case_name,
                                        const void* record);
    // Reads the body into a new record.
    calyra_buf::BufResult<void*> (*read)(calyra_buf::Cursor& c);
    // Appends the body.
    calyra_buf::WriteResult (*write)(const void* record, calyra_buf::WriteBuf& buf);
};

// The id of record T in union U; the union's generated header specialises it.
template <class U, class T>
struct PacketId;

// A union's records in id order, named only.
template <class... T>
struct RecordList {
    static constexpr std::size_t size = sizeof...(T);
};

// One packet of union U (the generated tag: its count, names, table, record
// list and typed visit). A packet always holds a record, except after it
// has been moved from.
template <class U>
class PacketUnion {
public:
    using Tag = U;
    using Records = typename U::Records;
    static constexpr std::size_t count = U::count;
    template <class T>
    static constexpr bool holds = requires {
        PacketId<U, T>::value;
    };
    template <class T>
    static constexpr std::uint32_t id_of() {
        return PacketId<U, T>::value;
    }

    // The record of id 0, default-made.
    PacketUnion() : id_(0), record_(U::ops[0]->make()) {}
    template <class T>
    requires holds<std::remove_cvref_t<T>> PacketUnion(
        T&& record)  // NOLINT(google-explicit-constructor)
        : id_(PacketId<U, std::remove_cvref_t<T>>::value),
          record_(new std::remove_cvref_t<T>(std::forward<T>(record))) {}
    PacketUnion(const PacketUnion& o)
        : id_(o.id_), record_(o.record_ != nullptr ? o.ops().copy(o.record_) : nullptr) {}
    PacketUnion(PacketUnion&& o) noexcept
        : id_(o.id_), record_(std::exchange(o.record_, nullptr)) {}
    PacketUnion& operator=(const PacketUnion& o) {
        if (this != &o) *this = PacketUnion(o);
        return *this;
    }
    PacketUnion& operator=(PacketUnion&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            record_ = std::exchange(o.record_, nullptr);
        }
        return *this;
    }
    ~PacketUnion() { reset(); }

    std::uint32_t id() const { return id_; }
    std::string_view case_name() const { return U::case_names[id_]; }
    // The case name around the record: KeepAlive(ClientboundKeepAlive { id: 5 }).
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const {
        return ops().describe(f, case_name(), record_);
    }

    template <class T>
    requires holds<T>
    const T* get_if() const {
        return record_ != nullptr && id_ == id_of<T>() ? static_cast<const T*>(record_) : nullptr;
    }
    template <class T>
    requires holds<T> T* get_if() {
        return record_ != nullptr && id_ == id_of<T>() ? static_cast<T*>(record_) : nullptr;
    }
    template <class T>
    requires holds<T>
    bool is() const { return get_if<T>() != nullptr; }

    // Calls f with the record, whatever its type; the records' headers must
    // be included where this is used.
    template <class F>
    decltype(auto) visit(F&& f) const {
        return U::visit(id_, record_, std::forward<F>(f));
    }

    friend bool operator==(const PacketUnion& a, const PacketUnion& b) {
        if (a.id_ != b.id_) return false;
        if (a.record_ == nullptr || b.record_ == nullptr) return a.record_ == b.record_;
        return a.ops().equal(a.record_, b.record_);
    }

    // The packet of id `id` with its record default-made, or nothing for an
    // id the union does not have.
    static std::optional<PacketUnion> make(std::uint32_t id) {
        if (id >= count) return std::nullopt;
        return PacketUnion(id, U::ops[id]->make());
    }

    // The packet of id `id` read from the body after the id (a union from
    // the server). Bytes after the last field are left in `c`.
    static tl::expected<PacketUnion, PacketReadError> read(std::uint32_t id,
                                                           calyra_buf::Cursor& c) {
        if (id >= count) [[unlikely]]
            return tl::unexpected(unknown_packet_id(U::union_name, id));
        auto record = U::ops[id]->read(c);
        if (!record) [[unlikely]]
            return tl::unexpected(parse_error(id, U::packet_names[id], std::move(record).error()));
        return PacketUnion(id, *record);
    }
    // Appends the body (a union to the server).
    [[nodiscard]] calyra_buf::WriteResult write_body(calyra_buf::WriteBuf& buf) const {
        return ops().write(record_, buf);
    }

private:
    PacketUnion(std::uint32_t id, void* record) noexcept : id_(id), record_(record) {}
    const RecordOps& ops() const { return *U::ops[id_]; }
    void reset() noexcept {
        if (record_ != nullptr) ops().destroy(record_);
        record_ = nullptr;
    }

    std::uint32_t id_ = 0;
    void* record_ = nullptr;
};

}  // namespace calyra_protocol
