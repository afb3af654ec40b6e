#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const DecoderPart<2> kDecoders2 = make_decoder_part<2>();

}  // namespace calyra_protocol::packets::game
