/*
 * Fills table part 3, whose first id is 3 * kDecoderPart.
 */
#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderPart kDecoders3 = decoder_part<3>();

}  // namespace calyra_protocol::packets::config
