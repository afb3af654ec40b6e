#include "registries/identifier.hpp"

#include "registries/siphash.hpp"

#include <random>

namespace registries {

Identifier::Identifier(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == 0) {
        // A leading colon means "no namespace"; the rest is the path, later
        // colons included.
        text_.assign(text.substr(1));
        colon_ = 0;
    } else {
        text_.assign(text);
        colon_ = colon == std::string_view::npos ? 0 : colon;
    }
}

std::string Identifier::to_string() const {
    if (colon_ != 0) return text_;
    std::string out;
    out.reserve(printed_size());
    out.append(default_namespace).push_back(':');
    out.append(text_);
    return out;
}

std::uint64_t hash_identifier(std::uint64_t k0, std::uint64_t k1, const Identifier& id) noexcept {
    SipHasher13 h(k0, k1);
    const auto ns = id.ns();
    if (ns != default_namespace) {
        h.write(ns);
        h.write_u8(0xFF);
    }
    h.write(id.path());
    h.write_u8(0xFF);
    return h.finish();
}

IdentifierHasher IdentifierHasher::random() {
    std::random_device rd;
    auto draw = [&] { return (std::uint64_t{rd()} << 32) | rd(); };
    return IdentifierHasher{draw(), draw()};
}

}  // namespace registries
