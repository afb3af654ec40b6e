#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderHalf kDecoders1 = decoder_half<1>();

}  // namespace calyra_protocol::packets::config
