#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const DecoderPart<3> kDecoders3 = make_decoder_part<3>();

}  // namespace calyra_protocol::packets::game
