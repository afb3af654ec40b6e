/*
 * Fills table part 0, for ids 0 to kDecoderPart - 1.
 */
#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

constinit const DecoderPart kDecoders0 = decoder_part<0>();

}  // namespace calyra_protocol::packets::config
