/*
 * Runs the one screen in the frame builder's slot and the screens behind it, which hang off it
 * through parent. A change usually takes the current screen out, settles which parent survives,
 * and puts back a new screen, that parent or nothing. Layout, hover and drawing pass to the
 * content if there is one, while tick counts in the screen itself and decides when widgets become
 * active.
 */
#include "client/gui/open_screen.hpp"

namespace client::gui {

namespace {

namespace hud = client_net::proxy::hud;
using Action = ScreenTransition::Action;

constexpr std::int32_t death_screen_delay = 20;
constexpr std::int32_t quit_confirmation_delay = 20;
constexpr std::uint32_t waiting_ticks = 100;

// Kinds whose parent outlives them; going back from the others closes the screen.
bool keeps_parent(ScreenKind kind) {
    return kind == ScreenKind::Dialog || kind == ScreenKind::Waiting;
}

}  // namespace

bool OpenScreen::tick() {
    switch (kind) {
        case ScreenKind::Dialog:
            return false;
        case ScreenKind::Death:
            // The equality holds on one tick only, the twentieth, so widgets are activated once
            // although the count goes on.
            if (++ticks == death_screen_delay)
                for (ScreenWidget& w : widgets) w.active = true;
            return true;
        case ScreenKind::QuitConfirmation:
            // Counts down from the 20 set in apply_transition and, like the death screen, acts on
            // a single tick.
            if (--ticks == 0)
                for (ScreenWidget& w : widgets)
                    if (w.kind <= 7) w.active = true;
            return true;
        // The count stops at 100, so the layout is dropped at 20, 40, 60, 80 and 100, then no
        // more.
        case ScreenKind::Waiting:
            // Its countdown text changes once a second: lay it out again.
            if (waiting < waiting_ticks && ++waiting % 20 == 0) laid_out.reset();
            return true;
    }
    return false;
}

bool OpenScreen::layout(std::int32_t width, std::int32_t height) {
    // Stored before the content runs, because laying out may close this screen.
    laid_out = GuiPoint{width, height};
    return content_ == nullptr || content_->layout(*this, width, height);
}

void OpenScreen::hover_flags(std::optional<GuiPoint> mouse, std::vector<std::uint8_t>& out) {
    // Gives one cleared flag per widget even without content.
    out.assign(widgets.size(), 0);
    if (content_ != nullptr) content_->hover_flags(*this, mouse, out);
}

std::optional<double> OpenScreen::caret_edit_time() const {
    return content_ != nullptr ? content_->caret_edit_time(*this) : std::nullopt;
}

void OpenScreen::draw(GuiDrawList& list, std::span<const std::uint8_t> hover, double now,
                      bool caret, std::vector<std::int32_t>& overflow_widths) {
    if (content_ != nullptr) content_->draw(*this, list, hover, now, caret, overflow_widths);
}

OpenScreen* ScreenStack::open() const {
    // Null both for an empty slot and for a screen of another type.
    return dynamic_cast<OpenScreen*>(frame_.screen());
}

std::unique_ptr<OpenScreen> ScreenStack::take() {
    // A screen of another type stays in the slot; the check also makes the downcast below valid.
    // Ownership passes to the caller, so ignoring the result destroys the screen and its parents.
    if (open() == nullptr) return nullptr;
    return std::unique_ptr<OpenScreen>(static_cast<OpenScreen*>(frame_.take_screen().release()));
}

void ScreenStack::put(std::unique_ptr<OpenScreen> screen) {
    if (screen)
        frame_.open_screen(std::move(screen));
    else
        frame_.close_screen();
}

std::unique_ptr<OpenScreen> ScreenStack::make(ScreenKind kind, std::unique_ptr<OpenScreen> parent) {
    auto screen = std::make_unique<OpenScreen>(kind, content_);
    screen->parent = std::move(parent);
    return screen;
}

void ScreenStack::open_death_screen(std::string_view message) {
    // An empty root holds one sibling per span, so each span keeps its own style.
    HudText text = literal_text({});
    for (StyledSpan& span : spans_from_str(message)) {
        HudText part = literal_text(std::move(span.text));
        part.style = span.style.span();
        text.siblings.push_back(std::move(part));
    }
    frame_.take_screen_stamp();
    take();
    auto screen = make(ScreenKind::Death, nullptr);
    screen->message = std::move(text);
    put(std::move(screen));
}

std::vector<GuiAction> ScreenStack::apply_transition(ScreenTransition t) {
    // No transition leaves the pressed widget as it is.
    if (t.action == Action::None) return std::move(t.further);
    pressed_.reset();
    frame_.take_screen_stamp();
    // Takes the old screen by value: it is destroyed on return, and only a parent moved out of it
    // lives on.
    auto parent_of = [](std::unique_ptr<OpenScreen> s) -> std::unique_ptr<OpenScreen> {
        if (!s || !keeps_parent(s->kind)) return nullptr;
        return std::move(s->parent);
    };
    switch (t.action) {
        case Action::Back:
            put(parent_of(take()));
            break;
        case Action::Close:
            take();
            frame_.close_screen();
            break;
        case Action::Waiting:
            // Replaces the dialog instead of stacking on it, so back from waiting leads to where
            // the dialog would have led.
            put(make(ScreenKind::Waiting, parent_of(take())));
            break;
        case Action::QuitConfirmation: {
            // The death screen is discarded here, not kept as a parent.
            take();
            auto screen = make(ScreenKind::QuitConfirmation, nullptr);
            screen->ticks = quit_confirmation_delay;
            put(std::move(screen));
            break;
        }
        case Action::Dialog: {
            auto screen = make(ScreenKind::Dialog, parent_of(take()));
            screen->dialog = std::move(t.dialog);
            put(std::move(screen));
            break;
        }
        case Action::None:
            break;
    }
    frame_.take_screen_stamp();
    return std::move(t.further);
}

bool ScreenStack::apply_event(client_net::proxy::HudEvent event,
                              platform::FunctionRef<void(client_net::proxy::HudEvent)> pass_on) {
    if (auto* show = std::get_if<hud::ShowDialog>(&event)) {
        frame_.take_screen_stamp();
        std::unique_ptr<OpenScreen> current = take();
        std::unique_ptr<OpenScreen> parent;
        if (current) {
            // Only death and quit screens become parents; a dialog or waiting screen hands its own
            // parent on. With dialog A over the death screen, a new dialog B destroys A and
            // returns to the death screen, so the chain does not grow.
            if (current->kind == ScreenKind::Death || current->kind == ScreenKind::QuitConfirmation)
                parent = std::move(current);
            else
                parent = std::move(current->parent);
        }
        auto screen = make(ScreenKind::Dialog, std::move(parent));
        screen->dialog = std::move(show->dialog);
        put(std::move(screen));
        pressed_.reset();
        return true;
    }
    if (std::holds_alternative<hud::ClearDialog>(event)) {
        frame_.take_screen_stamp();
        OpenScreen* current = open();
        // Other kinds, the waiting screen included, ignore the clearing.
        if (current != nullptr && current->kind == ScreenKind::Dialog) {
            std::unique_ptr<OpenScreen> dialog = take();
            put(std::move(dialog->parent));
        }
        return false;
    }
    if (std::holds_alternative<hud::LevelEntered>(event) ||
        std::holds_alternative<hud::ConfigurationEntered>(event)) {
        frame_.take_screen_stamp();
        // Drops the screen with its whole parent chain; close_screen then also covers a screen of
        // another type. The event still goes on to the HUD.
        take();
        frame_.close_screen();
        pressed_.reset();
    }
    pass_on(std::move(event));
    return false;
}

void ScreenStack::drop_death_screens() {
    const OpenScreen* current = open();
    if (current == nullptr) return;
    // Looks at the open screen only: a dialog or waiting screen stays, along with its parent.
    if (current->kind == ScreenKind::Death || current->kind == ScreenKind::QuitConfirmation) {
        take();
        frame_.close_screen();
    }
}

}  // namespace client::gui
