/*
 * Defines how dialogs, buttons and inputs are built, copied, moved and destroyed. Construction and
 * destruction work member by member, while both assignments of each type go through the shared
 * replace helpers. Copying a dialog also copies the dialogs nested in its kind.
 */
#include "client-net/text/dialog.hpp"
#include "client-net/text/replace.hpp"

namespace client_net {

Dialog::Dialog() = default;
Dialog::Dialog(const Dialog&) = default;
// Being noexcept matters to std::vector: when it grows, it moves such elements, but would copy
// them if the move could throw.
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

DialogButton::DialogButton() = default;
// The arguments are taken by value and moved on, so a caller that passes temporaries or moved
// texts makes no copy.
DialogButton::DialogButton(RichText l, std::optional<RichText> t, std::int32_t w,
                           std::optional<DialogAction> a)
    : label(std::move(l)), tooltip(std::move(t)), width(w), action(std::move(a)) {}
DialogButton::DialogButton(const DialogButton&) = default;
DialogButton::DialogButton(DialogButton&&) noexcept = default;
// Assigned as Dialog is.
DialogButton& DialogButton::operator=(const DialogButton& other) {
    return replace_by_copy(*this, other);
}
DialogButton& DialogButton::operator=(DialogButton&& other) noexcept {
    return replace_by_move(*this, other);
}
DialogButton::~DialogButton() = default;

DialogInput::DialogInput() = default;
// Width comes before the label here, unlike in DialogButton.
DialogInput::DialogInput(std::string k, std::int32_t w, RichText l, DialogControl c)
    : key(std::move(k)), width(w), label(std::move(l)), control(std::move(c)) {}
DialogInput::DialogInput(const DialogInput&) = default;
DialogInput::DialogInput(DialogInput&&) noexcept = default;
DialogInput& DialogInput::operator=(const DialogInput& other) {
    return replace_by_copy(*this, other);
}
DialogInput& DialogInput::operator=(DialogInput&& other) noexcept {
    return replace_by_move(*this, other);
}
DialogInput::~DialogInput() = default;

}  // namespace client_net
