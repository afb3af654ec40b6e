/*
 * Builds a document by recursive descent: compound() asks value() for each entry, and value()
 * calls list() or compound() again when it draws a container kind. The depth handed down bounds
 * the recursion, since containers are no longer chosen once it reaches the limit. The draws come
 * from one shared random engine, so a document depends on the seed and on the calls made before
 * it. Adding, removing or reordering a draw changes what follows.
 */
#pragma once
// Test-only generator of random NBT documents covering every tag kind and
// list element kind. Floats are never NaN, so documents compare equal to
// their round trips.

#include "nbt/value.hpp"

#include <random>
#include <string>
#include <type_traits>

namespace nbt::testing_support {

class DocGenerator {
public:
    // The limit applies below the root: even with a limit of 0, compound() still draws entries,
    // but they are then just numbers, strings and arrays.
    explicit DocGenerator(std::uint64_t seed, std::size_t max_depth = 6)
        : rng_(seed), max_depth_(max_depth) {}

    NbtCompound compound(std::size_t depth = 0) {
        NbtCompound c;
        // The root gets 0 to 11 entries and a nested compound 0 to 5, so empty compounds come up
        // as well.
        const std::size_t n = below(depth == 0 ? 12 : 6);
        for (std::size_t i = 0; i < n; ++i) c.append(name(), value(depth + 1));
        return c;
    }

    NbtValue value(std::size_t depth) {
        const bool leaf = depth >= max_depth_;
        for (;;) {
            // The sum runs from 1 to 12, so End is never drawn as the value of an entry.
            const auto kind = static_cast<TagKind>(1 + below(12));
            // A container drawn at the limit is discarded and the draw repeated. With the default
            // limit of 6 the deepest compound is therefore at depth 5.
            if (leaf && (kind == TagKind::List || kind == TagKind::Compound)) continue;
            switch (kind) {
                case TagKind::Byte:
                    return NbtValue::of<TagKind::Byte>(static_cast<std::int8_t>(rng_()));
                case TagKind::Short:
                    return NbtValue::of<TagKind::Short>(static_cast<std::int16_t>(rng_()));
                case TagKind::Int:
                    return NbtValue::of<TagKind::Int>(static_cast<std::int32_t>(rng_()));
                case TagKind::Long:
                    return NbtValue::of<TagKind::Long>(static_cast<std::int64_t>(rng_()));
                case TagKind::Float:
                    return NbtValue::of<TagKind::Float>(real<float>());
                case TagKind::Double:
                    return NbtValue::of<TagKind::Double>(real<double>());
                case TagKind::ByteArray:
                    return NbtValue::of<TagKind::ByteArray>(numbers<std::uint8_t>());
                case TagKind::String:
                    return NbtValue::of<TagKind::String>(Mutf8String::from_text(name()));
                case TagKind::List:
                    return NbtValue::of<TagKind::List>(list(depth));
                case TagKind::Compound:
                    return NbtValue::of<TagKind::Compound>(compound(depth));
                case TagKind::IntArray:
                    return NbtValue::of<TagKind::IntArray>(numbers<std::int32_t>());
                case TagKind::LongArray:
                    return NbtValue::of<TagKind::LongArray>(numbers<std::int64_t>());
                // The break leaves the switch, not the loop, so this case would lead to another
                // draw.
                case TagKind::End:
                    break;
            }
        }
    }

    NbtList list(std::size_t depth) {
        // Elements sit one level below their list, so depth + 1 is tested: with a limit of 6, a
        // list at depth 4 may hold containers and one at depth 5 may not.
        const bool leaf = depth + 1 >= max_depth_;
        // Used by the string, array and container kinds; the integer kinds draw their own count in
        // numbers(). A count of 0 gives an empty list that keeps its element kind, unlike Empty.
        const std::size_t n = below(4);
        for (;;) {
            const auto kind = static_cast<TagKind>(below(13));
            if (leaf && (kind == TagKind::List || kind == TagKind::Compound)) continue;
            switch (kind) {
                case TagKind::End:
                    return NbtList{NbtList::Empty{}};
                case TagKind::Byte:
                    return NbtList::of<TagKind::Byte>(numbers<std::int8_t>());
                case TagKind::Short:
                    return NbtList::of<TagKind::Short>(numbers<std::int16_t>());
                case TagKind::Int:
                    return NbtList::of<TagKind::Int>(numbers<std::int32_t>());
                case TagKind::Long:
                    return NbtList::of<TagKind::Long>(numbers<std::int64_t>());
                case TagKind::Float:
                    return NbtList::of<TagKind::Float>({real<float>(), real<float>()});
                case TagKind::Double:
                    return NbtList::of<TagKind::Double>({real<double>()});
                case TagKind::ByteArray:
                    return NbtList::of<TagKind::ByteArray>(
                        repeat(n, [&] { return numbers<std::uint8_t>(); }));
                case TagKind::String:
                    return NbtList::of<TagKind::String>(
                        repeat(n, [&] { return Mutf8String::from_text(name()); }));
                case TagKind::List:
                    return NbtList::of<TagKind::List>(repeat(n, [&] { return list(depth + 1); }));
                case TagKind::Compound:
                    return NbtList::of<TagKind::Compound>(
                        repeat(n, [&] { return compound(depth + 1); }));
                case TagKind::IntArray:
                    return NbtList::of<TagKind::IntArray>(
                        repeat(n, [&] { return numbers<std::int32_t>(); }));
                case TagKind::LongArray:
                    return NbtList::of<TagKind::LongArray>(
                        repeat(n, [&] { return numbers<std::int64_t>(); }));
            }
        }
    }

private:
    // The result runs from 0 to n - 1; n must not be 0, because the remainder would be undefined.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

    std::string name() {
        // The four-byte character and the zero are encoded differently in modified UTF-8, so names
        // containing them exercise the conversion.
        static const char* const kPieces[] = {"a",     "id",  "Count", "ş", "€", "\xF0\x9F\x98\x80",
                                              "(nul)", "tag", ""};
        std::string s;
        const std::size_t n = below(4);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = below(9);
            // Appending a char pointer stops at the terminator, so a zero has to be pushed as a
            // character. The text at index 6 only holds the place and is never appended.
            if (k == 6)
                s.push_back('\0');
            else
                s += kPieces[k];
        }
        return s;
    }

    template <class T>
    T real() {
        // An integer divided by 1024 is always finite: 1536 gives 1.5, and the magnitude is at
        // most 2097152.
        return static_cast<T>(static_cast<std::int32_t>(rng_())) / T(1024);
    }

    template <class T>
    std::vector<T> numbers() {
        // Between 0 and 8 elements, so empty arrays and lists occur too.
        std::vector<T> v(below(9));
        for (auto& x : v) x = static_cast<T>(rng_());
        return v;
    }

    template <class F>
    std::vector<std::invoke_result_t<F&>> repeat(std::size_t n, F&& make) {
        std::vector<std::invoke_result_t<F&>> v;
        for (std::size_t i = 0; i < n; ++i) v.push_back(make());
        return v;
    }

    std::mt19937_64 rng_;
    std::size_t max_depth_;
};

}  // namespace nbt::testing_support
