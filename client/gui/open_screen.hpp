#pragma once
// The game GUI's open screen and the chain of screens to return to: a
// dialog sent by the server, the death screen, the quit confirmation the
// death screen asks for, and the waiting screen after a dialog action. How
// screens open, replace each other, stack and close, from the death
// message, from what a key or click on a screen asks for, and from the HUD
// events that carry dialogs. The widgets inside a screen (their layout,
// drawing and input) are the menus', through ScreenContent.

#include "client-net/proxy/hud_event.hpp"
#include "client/gui/gui_renderer.hpp"
#include "client/gui/hud_text.hpp"
#include "client/gui/input.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

enum class ScreenKind : std::uint32_t {
    Dialog = 0,
    Death = 1,
    QuitConfirmation = 2,
    Waiting = 3,
};

struct ScreenWidget {
    std::uint8_t kind = 0;
    bool active = false;
};

class ScreenContent;

class OpenScreen final : public GuiScreen {
public:
    OpenScreen(ScreenKind screen_kind, ScreenContent* content)
        : kind(screen_kind), content_(content) {}

    std::optional<std::size_t> focused;  // the focused widget, if any
    std::vector<ScreenWidget> widgets;   // laid out by the content
    std::optional<std::string> text;
    ScreenKind kind;
    std::uint32_t waiting = 0;                   // waiting screen: GUI ticks, up to 100
    std::unique_ptr<OpenScreen> parent;          // dialog and waiting screen: where back leads
    std::optional<HudText> message;              // death screen
    std::unique_ptr<client_net::Dialog> dialog;  // dialog screen
    std::optional<GuiPoint> laid_out;            // none until laid out
    std::int32_t ticks = 0;                      // death screen up, quit confirmation down
    bool flags[2] = {false, false};

    // GuiScreen
    bool tick() override;
    std::optional<GuiPoint> laid_out_size() const override { return laid_out; }
    bool layout(std::int32_t width, std::int32_t height) override;
    void hover_flags(std::optional<GuiPoint> mouse, std::vector<std::uint8_t>& out) override;
    std::optional<double> caret_edit_time() const override;
    void draw(GuiDrawList& list, std::span<const std::uint8_t> hover, double now, bool caret,
              std::vector<std::int32_t>& overflow_widths) override;

    ScreenContent* content() const { return content_; }

private:
    ScreenContent* content_;
};

// What a key or click on a screen asks for.
struct ScreenTransition {
    enum class Action : std::uint8_t {
        None = 0,
        Back = 1,
        Close = 2,
        Waiting = 3,
        QuitConfirmation = 4,
        Dialog = 5,
    };
    Action action = Action::None;
    std::unique_ptr<client_net::Dialog> dialog;  // for Dialog
    std::vector<GuiAction> further;              // handed back untouched
};

// The widgets of the open screen: laid out, drawn and answering input.
class ScreenContent {
public:
    virtual ~ScreenContent() = default;
    // False when laying out closed the screen.
    virtual bool layout(OpenScreen& screen, std::int32_t width, std::int32_t height) = 0;
    virtual void hover_flags(const OpenScreen& screen, std::optional<GuiPoint> mouse,
                             std::vector<std::uint8_t>& out) = 0;
    virtual std::optional<double> caret_edit_time(const OpenScreen& screen) const = 0;
    virtual void draw(const OpenScreen& screen, GuiDrawList& list,
                      std::span<const std::uint8_t> hover, double now, bool caret,
                      std::vector<std::int32_t>& overflow_widths) = 0;
    virtual ScreenTransition key(OpenScreen& screen, GuiKey key, bool shift, bool control,
                                 std::optional<std::size_t>& pressed) = 0;
    virtual ScreenTransition click(OpenScreen& screen, GuiPoint at, bool double_click, bool shift,
                                   std::optional<std::size_t>& pressed) = 0;
    virtual ScreenTransition release(OpenScreen& screen, std::optional<std::size_t>& pressed) = 0;
    virtual void text(OpenScreen& screen, std::string_view text, bool pasted) = 0;
    virtual ScrollList* scroll_list(OpenScreen& screen) = 0;
    virtual void update_scroll_list(OpenScreen& screen) = 0;
};

// The screen slot of the frame builder with the transitions between screens.
class ScreenStack {
public:
    ScreenStack(GuiFrameBuilder& frame, ScreenContent* content)
        : frame_(frame), content_(content) {}

    OpenScreen* open() const;
    std::optional<std::size_t>& pressed() { return pressed_; }

    void open_death_screen(std::string_view message);
    std::vector<GuiAction> apply_transition(ScreenTransition transition);
    // Dialog events open or clear a dialog; entering a level or the
    // configuration closes any screen. True when a dialog was opened.
    // `pass_on` receives every event that is the HUD's.
    bool apply_event(client_net::proxy::HudEvent event,
                     platform::FunctionRef<void(client_net::proxy::HudEvent)> pass_on);

    // The death screen and quit confirmation are dropped (the player is back).
    void drop_death_screens();

private:
    std::unique_ptr<OpenScreen> take();
    void put(std::unique_ptr<OpenScreen> screen);
    std::unique_ptr<OpenScreen> make(ScreenKind kind, std::unique_ptr<OpenScreen> parent);

    GuiFrameBuilder& frame_;
    ScreenContent* content_;
    std::optional<std::size_t> pressed_;
};

}  // namespace client::gui
