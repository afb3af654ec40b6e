/*
 * Fills table part 4, which ends at the last packet id.
 */
#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderPart kDecoders4 = decoder_part<4>();

}  // namespace calyra_protocol::packets::config
