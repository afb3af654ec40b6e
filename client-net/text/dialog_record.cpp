#include "client-net/text/dialog.hpp"

namespace client_net {

Dialog::Dialog() = default;
Dialog::Dialog(const Dialog&) = default;
Dialog::Dialog(Dialog&&) noexcept = default;
// Assignments replace the dialog whole (a copy, then a move): member-wise,
// they would expand the assignment of every nested variant.
Dialog& Dialog::operator=(const Dialog& other) {
    if (this != &other) *this = Dialog(other);
    return *this;
}
Dialog& Dialog::operator=(Dialog&& other) noexcept {
    if (this != &other) {
        Dialog taken(std::move(other));  // other may live inside this one
        std::destroy_at(this);
        std::construct_at(this, std::move(taken));
    }
    return *this;
}
Dialog::~Dialog() = default;

}  // namespace client_net
