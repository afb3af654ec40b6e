#pragma once
// A read-only reference to one NBT value of the nbt library: a whole value,
// a compound or list on its own, or one element of a list (which the library
// keeps as a vector of its element kind). Texts, dialogs and block entities
// are read through it straight from the values the NBT reader built.

#include "nbt/value.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace client_net {

class NbtListRef;

class NbtRef {
public:
    using Kind = nbt::TagKind;

    NbtRef(const nbt::NbtValue& value);       // NOLINT(google-explicit-constructor)
    NbtRef(const nbt::NbtCompound& compound)  // NOLINT(google-explicit-constructor)
        : ref_(&compound) {}
    NbtRef(const nbt::NbtList& list) : ref_(&list) {}  // NOLINT(google-explicit-constructor)

    Kind kind() const { return static_cast<Kind>(ref_.index()); }

    // The number of this exact kind (std::int8_t ... double), or none.
    template <class T>
    std::optional<T> as() const {
        if (const T* v = std::get_if<T>(&ref_)) return *v;
        return std::nullopt;
    }
    // Byte, short, int, long, float or double.
    bool is_numeric() const { return ref_.index() >= 1 && ref_.index() <= 6; }
    std::optional<double> number() const;
    // A String value as UTF-8 text; malformed bytes give the empty text.
    std::optional<std::string> string() const;
    const nbt::NbtCompound* compound() const;
    std::optional<NbtListRef> list() const;
    const nbt::IntArray* int_array() const;

    // The first entry under exactly this name; nothing on a non-compound.
    std::optional<NbtRef> get(std::string_view name) const;
    // A one-entry compound under the empty name stands for its value (once).
    NbtRef unwrapped() const;
    // This value and all it holds, counted up to `limit` + 1.
    std::size_t count_values(std::size_t limit) const;
    // An owned copy.
    nbt::NbtValue to_owned() const;

private:
    using Ref =
        std::variant<std::monostate, std::int8_t, std::int16_t, std::int32_t, std::int64_t, float,
                     double, const nbt::ByteArray*, const nbt::Mutf8String*, const nbt::NbtList*,
                     const nbt::NbtCompound*, const nbt::IntArray*, const nbt::LongArray*>;
    explicit NbtRef(Ref ref) : ref_(ref) {}
    friend class NbtListRef;

    Ref ref_;
};

// The elements of a list, each as an NbtRef.
class NbtListRef {
public:
    explicit NbtListRef(const nbt::NbtList& list) : list_(&list) {}

    std::size_t size() const { return list_->size(); }
    bool empty() const { return size() == 0; }
    NbtRef operator[](std::size_t i) const;
    NbtRef front() const { return (*this)[0]; }

    class Iterator {
    public:
        Iterator(const NbtListRef* list, std::size_t i) : list_(list), i_(i) {}
        NbtRef operator*() const { return (*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        const NbtListRef* list_;
        std::size_t i_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    const nbt::NbtList* list_;
};

}  // namespace client_net

#include "calyra-buf/cursor.hpp"
#include "nbt/read.hpp"

namespace client_net {

// A packet field's NBT value: a tag byte and its value; the End tag gives
// none. After a failure the cursor stands where the reader stopped.
nbt::NbtResult<std::optional<nbt::NbtValue>> read_optional_nbt_value(calyra_buf::Cursor& c);

}  // namespace client_net
