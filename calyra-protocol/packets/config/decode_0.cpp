#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderHalf kDecoders0 = decoder_half<0>();

}  // namespace calyra_protocol::packets::config
