/*
 * Fills table part 2, whose first id is 2 * kDecoderPart.
 */
#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderPart kDecoders2 = decoder_part<2>();

}  // namespace calyra_protocol::packets::config
