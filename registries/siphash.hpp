#pragma once
// SipHash with c compression and d finalisation rounds over a byte stream
// written in pieces. SipHash-1-3 keys the hash maps of identifiers: it is
// cheap for short keys while the random per-map keys keep a server from
// choosing names that collide.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace registries {

template <int C, int D>
class SipHasher {
public:
    SipHasher(std::uint64_t k0, std::uint64_t k1) noexcept
        : v0_(k0 ^ 0x736f6d6570736575ULL),
          v1_(k1 ^ 0x646f72616e646f6dULL),
          v2_(k0 ^ 0x6c7967656e657261ULL),
          v3_(k1 ^ 0x7465646279746573ULL) {}

    void write(std::span<const std::uint8_t> bytes) noexcept {
        std::size_t i = 0;
        const std::size_t n = bytes.size();
        length_ += n;
        // Fill the pending word first.
        while (pending_len_ != 0 && i < n) {
            pending_ |= std::uint64_t{bytes[i++]} << (8 * pending_len_);
            if (++pending_len_ == 8) {
                compress(pending_);
                pending_ = 0;
                pending_len_ = 0;
            }
        }
        for (; n - i >= 8; i += 8) {
            std::uint64_t m = 0;
            for (std::size_t b = 0; b < 8; ++b) m |= std::uint64_t{bytes[i + b]} << (8 * b);
            compress(m);
        }
        for (; i < n; ++i) pending_ |= std::uint64_t{bytes[i]} << (8 * pending_len_++);
    }
    void write(std::string_view text) noexcept {
        write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    void write_u8(std::uint8_t byte) noexcept { write(std::span(&byte, 1)); }

    std::uint64_t finish() const noexcept {
        SipHasher s = *this;
        const std::uint64_t b = (std::uint64_t{s.length_} << 56) | s.pending_;
        s.compress(b);
        s.v2_ ^= 0xff;
        for (int r = 0; r < D; ++r) s.round();
        return s.v0_ ^ s.v1_ ^ s.v2_ ^ s.v3_;
    }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int b) noexcept {
        return (x << b) | (x >> (64 - b));
    }
    void round() noexcept {
        v0_ += v1_;
        v1_ = rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = rotl(v0_, 32);
        v2_ += v3_;
        v3_ = rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = rotl(v2_, 32);
    }
    void compress(std::uint64_t m) noexcept {
        v3_ ^= m;
        for (int r = 0; r < C; ++r) round();
        v0_ ^= m;
    }

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t pending_ = 0;
    unsigned pending_len_ = 0;
    std::uint64_t length_ = 0;
};

using SipHasher13 = SipHasher<1, 3>;
using SipHasher24 = SipHasher<2, 4>;

// A hasher for hash containers keyed by text that comes from outside: each
// container draws its own keys, so a sender cannot pick names that collide.
struct KeyedTextHasher {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
    static KeyedTextHasher random();
    std::size_t operator()(std::string_view text) const noexcept {
        SipHasher13 h(k0, k1);
        h.write(text);
        return static_cast<std::size_t>(h.finish());
    }
};

}  // namespace registries
