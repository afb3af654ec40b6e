/*
 * Defines the defaulted special members of BakeWarnings in one place, so files including the
 * header call these rather than generate them inline.
 */
#include "client/render/blocks/bake_warnings.hpp"

namespace client::render {

BakeWarnings::BakeWarnings() = default;
BakeWarnings::BakeWarnings(const BakeWarnings&) = default;
BakeWarnings::BakeWarnings(BakeWarnings&&) noexcept = default;
BakeWarnings& BakeWarnings::operator=(const BakeWarnings&) = default;
BakeWarnings& BakeWarnings::operator=(BakeWarnings&&) noexcept = default;
BakeWarnings::~BakeWarnings() = default;

}  // namespace client::render
