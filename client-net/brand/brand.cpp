#include "client-net/brand/brand.hpp"

namespace client_net::brand {

std::vector<std::uint8_t> brand_payload() {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(brand_name.size()));  // fits one VarInt byte
    out.insert(out.end(), brand_name.begin(), brand_name.end());
    return out;
}

}  // namespace client_net::brand
