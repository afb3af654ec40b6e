#include "client-net/text/dialog.hpp"

namespace client_net {

Dialog::Dialog() = default;
Dialog::Dialog(const Dialog&) = default;
Dialog::Dialog(Dialog&&) noexcept = default;
Dialog& Dialog::operator=(const Dialog&) = default;
Dialog& Dialog::operator=(Dialog&&) noexcept = default;
Dialog::~Dialog() = default;

}  // namespace client_net
