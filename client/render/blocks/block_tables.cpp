// The baked tables' copies, moves and destruction, compiled apart from the
// bake: the files that keep the tables call them, and the bake's own code
// need not expand every table's copy.

#include "client/render/blocks/block_bake.hpp"

namespace client::render {

BakedBlockModels::BakedBlockModels() = default;
BakedBlockModels::BakedBlockModels(const BakedBlockModels&) = default;
BakedBlockModels::BakedBlockModels(BakedBlockModels&&) noexcept = default;
BakedBlockModels& BakedBlockModels::operator=(const BakedBlockModels&) = default;
BakedBlockModels& BakedBlockModels::operator=(BakedBlockModels&&) noexcept = default;
BakedBlockModels::~BakedBlockModels() = default;

}  // namespace client::render
