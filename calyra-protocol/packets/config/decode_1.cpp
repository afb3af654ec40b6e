/*
 * Fills table part 1, whose first id is kDecoderPart.
 */
#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderPart kDecoders1 = decoder_part<1>();

}  // namespace calyra_protocol::packets::config
