/*
 * Formats floats and doubles through calyra-core's Describe layout, so that both widths follow one
 * convention in descriptions.
 */
#include "calyra-inventory/describe.hpp"

#include "calyra-core/describe.hpp"

namespace calyra_inventory {

std::string float_text(float v) {
    return calyra_core::float_text(v, calyra_core::FloatLayout::Describe);
}
std::string float_text(double v) {
    return calyra_core::float_text(v, calyra_core::FloatLayout::Describe);
}

}  // namespace calyra_inventory
