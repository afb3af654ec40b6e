#include "client-net/text/dialog.hpp"
#include "client-net/text/replace.hpp"

namespace client_net {

Dialog::Dialog() = default;
Dialog::Dialog(const Dialog&) = default;
Dialog::Dialog(Dialog&&) noexcept = default;
// Assigned by replacing the whole dialog: member-wise, the assignments
// would expand the assignment of every nested variant.
Dialog& Dialog::operator=(const Dialog& other) {
    return replace_by_copy(*this, other);
}
Dialog& Dialog::operator=(Dialog&& other) noexcept {
    return replace_by_move(*this, other);
}
Dialog::~Dialog() = default;

}  // namespace client_net
