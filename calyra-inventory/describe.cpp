#include "calyra-inventory/describe.hpp"

#include "calyra-core/describe.hpp"

namespace calyra_inventory {

std::string float_text(float v) {
    return calyra_core::float_text(v, calyra_core::FloatLayout::Describe);
}
std::string float_text(double v) {
    return calyra_core::float_text(v, calyra_core::FloatLayout::Describe);
}

std::string quoted_text(std::string_view text) {
    std::string out;
    calyra_core::StringSink sink(out);
    calyra_core::Formatter f(sink);
    platform::must(calyra_core::describe_text(f, text));
    return out;
}

}  // namespace calyra_inventory
