/*
 * Instantiates OrderedKeys for std::string keys explicitly in this translation unit.
 */
#include "client/gui/ordered_index_members.hpp"

namespace client::gui {

template class OrderedKeys<std::string>;

}  // namespace client::gui
