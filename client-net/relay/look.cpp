#include "client-net/relay/look.hpp"
#include "client-net/relay/relay.hpp"

namespace client_net::relay {

std::pair<float, float> apply_server_look(Relay&, calyra_entity::LookDirection& look, bool, float,
                                          bool, float) {
    return {look.y_rot, look.x_rot};
}

}  // namespace client_net::relay
