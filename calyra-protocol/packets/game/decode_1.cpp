#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const DecoderPart<1> kDecoders1 = make_decoder_part<1>();

}  // namespace calyra_protocol::packets::game
