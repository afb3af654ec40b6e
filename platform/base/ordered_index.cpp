/*
 * Compiles the string-keyed members that the header declares extern.
 */
#include "platform/base/ordered_index_members.hpp"

namespace platform {

template class OrderedKeys<std::string>;

}  // namespace platform
