// The readers of the block editors and the tag queries.

#include "calyra-protocol/tests/serverbound_readers.hpp"

namespace calyra_protocol::testing {

using namespace serverbound::game;

void add_editor_readers(CaseReaders& readers) {
    add_case_readers<ServerboundBlockEntityTagQuery, ServerboundEntityTagQuery,
                     ServerboundJigsawGenerate, ServerboundSetCommandBlock,
                     ServerboundSetCommandMinecart, ServerboundSetJigsawBlock,
                     ServerboundSetStructureBlock, ServerboundSetTestBlock, ServerboundSignUpdate,
                     ServerboundTestInstanceBlockAction>(readers);
}

}  // namespace calyra_protocol::testing
