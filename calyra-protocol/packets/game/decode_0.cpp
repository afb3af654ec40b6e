#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const DecoderPart<0> kDecoders0 = make_decoder_part<0>();

}  // namespace calyra_protocol::packets::game
