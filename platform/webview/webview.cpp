/*
 * Opens a GTK window around a WebKit view, serves its page from the asset table over a custom
 * scheme, and carries calls between page and program. A call from the page enters at on_message,
 * passes the permission or origin check, and is answered through a Reply; events go the other way
 * as evaluated script. While the loop runs, work from other threads is posted to its thread with
 * on_main, or posted and awaited with on_main_sync. Signal handlers hold a raw pointer to
 * App::Impl, so the window must be destroyed before the Impl is.
 */
#include "platform/webview/webview.hpp"

#include "platform/log/log.hpp"
#include "platform/webview/bridge_script.hpp"
#include "platform/webview/js.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <utility>

namespace platform::webview {

namespace {

constexpr std::string_view kScheme = "quenk";
// Compared as a prefix by both the navigation check and the origin check. The final slash matters:
// without it a host whose name merely begins with "localhost" would match as well.
constexpr std::string_view kOrigin = "quenk://localhost/";
constexpr std::string_view kTarget = "platform::webview";
constexpr int kResizeBorder = 6;

// Runs `fn` on the main loop's thread, later.
template <typename Fn>
void on_main(Fn fn) {
    // The closure moves to the heap because it may run after this call has returned; the destroy
    // callback frees it once it has run. On a thread that already owns the main context, GLib runs
    // it at once, before on_main returns.
    auto* heap = new Fn(std::move(fn));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Fn*>(data))();
            // Makes the source fire once; any other result would run the closure again.
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<Fn*>(data); });
}

// The escapes js_string writes are all valid in JSON too, so its output serves as a JSON string as
// it stands.
std::string json_text(std::string_view text) {
    return js_string(text);
}

// The web view blinks a focused caret for ever, and every blink repaints the
// page, which on a software renderer costs a third of a core while nothing
// happens. The caret stays steady instead: a blink period of a day. Turning
// blinking off would not do: a caret focused while it is off wakes the web
// view at every frame, and one switched off mid-blink may stay hidden.
void keep_caret_steady() {
    // Comes to 86,400,000, which fits a 32-bit gint.
    constexpr gint kDayMs = 24 * 60 * 60 * 1000;
    GtkSettings* settings = gtk_settings_get_default();
    gboolean blink = FALSE;
    g_object_get(settings, "gtk-cursor-blink", &blink, nullptr);
    if (blink) g_object_set(settings, "gtk-cursor-blink-time", kDayMs, nullptr);
}

}  // namespace

// Works without an App, since it initialises GTK itself, and returns false when there is no
// display. Otherwise it blocks in the dialog's own loop until the user dismisses it.
bool show_message(std::string_view title, std::string_view text) {
    if (!gtk_init_check(nullptr, nullptr)) return false;
    const std::string body(text);
    // The body goes in as an argument to "%s", so percent signs in the text are shown and not read
    // as format directives.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                               GTK_BUTTONS_OK, "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(title).c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return true;
}

std::string_view bridge_script() {
    return generated::bridge;
}
std::string_view bridge_script_hash() {
    return generated::bridge_hash;
}

// ---------------------------------------------------------------- replies

struct Reply::State {
    WebKitScriptMessageReply* reply = nullptr;
    JSCContext* context = nullptr;
    // Set by the first answer. It is atomic because a Reply may be resolved on one thread while a
    // copy is used on another.
    std::atomic<bool> answered{false};

    // Takes its own references, because the answer may be given long after the WebKit callback
    // that supplied the pointers has returned.
    State(WebKitScriptMessageReply* r, JSCContext* c) : reply(r), context(c) {
        webkit_script_message_reply_ref(reply);
        g_object_ref(context);
    }
    // Runs when the last copy of the Reply goes. A call nobody answered gets an error here, so the
    // page is not left waiting. The pointers are copied out first, since this object is gone by
    // the time a posted closure runs, and the references are dropped on the main loop's thread.
    ~State() {
        auto* r = reply;
        auto* c = context;
        const bool done = answered.load();
        on_main([r, c, done] {
            if (!done) finish(r, c, R"({"error":"command ended without an answer"})");
            webkit_script_message_reply_unref(r);
            g_object_unref(c);
        });
    }

    // Must run on the main loop's thread. The text is parsed as JSON in the page's context;
    // malformed input, such as {"ok":}, gives the page the error "invalid reply".
    static void finish(WebKitScriptMessageReply* r, JSCContext* c, const std::string& wrapped) {
        JSCValue* value = jsc_value_new_from_json(c, wrapped.c_str());
        if (JSCException* ex = jsc_context_get_exception(c)) {
            (void)ex;
            // The exception is cleared so that it does not stay pending in the page's context and
            // get taken for the failure of a later reply.
            jsc_context_clear_exception(c);
            if (value) g_object_unref(value);
            webkit_script_message_reply_return_error_message(r, "invalid reply");
            return;
        }
        if (!value) {
            webkit_script_message_reply_return_error_message(r, "invalid reply");
            return;
        }
        webkit_script_message_reply_return_value(r, value);
        g_object_unref(value);
    }

    void answer(std::string key, std::string json, std::shared_ptr<State> self) {
        // The exchange lets exactly one caller through, so a second resolve or reject is silently
        // dropped.
        if (answered.exchange(true)) return;
        // resolve("true") becomes {"ok":true}, and an empty text becomes {"ok":null}. The key
        // tells the two outcomes apart on the page's side.
        std::string wrapped =
            "{\"" + key + "\":" + (json.empty() ? std::string("null") : json) + "}";
        // The closure holds the State, so its destructor cannot release the WebKit references
        // before finish has used them.
        on_main([self = std::move(self), wrapped = std::move(wrapped)] {
            finish(self->reply, self->context, wrapped);
        });
    }
};

void Reply::resolve(std::string json) const {
    state_->answer("ok", std::move(json), state_);
}
void Reply::reject(std::string json) const {
    state_->answer("error", std::move(json), state_);
}

// ---------------------------------------------------------------- the window

struct App::Impl : std::enable_shared_from_this<App::Impl> {
    AppSettings settings;
    // Filled once in create and passed to serve, which writes these hashes into the policy of each
    // document.
    std::vector<std::string> script_hashes;
    CommandHandler handler;
    // Both pointers are set in create and cleared together by on_destroy_cb, so a null window
    // means it has been closed.
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    // Kept current by on_state_cb and read by window.is_minimized.
    bool minimized = false;
    int exit_code = 0;
    // The last button press on the page, which a drag has to start from.
    struct Press {
        // Zero means no press has been recorded; window.start_dragging then moves nothing but
        // still answers null.
        guint button = 0;
        gint x_root = 0, y_root = 0;
        guint32 time = 0;
    } press;

    // Looks at the address the view shows when the message is handled. A view without an address
    // counts as foreign.
    bool from_page_origin() const {
        const char* uri = webkit_web_view_get_uri(view);
        return uri && std::string_view(uri).starts_with(kOrigin);
    }

    void reject_text(const Reply& reply, std::string_view text) const {
        reply.reject(json_text(text));
    }

    // Expects that permits has already approved the command. Queries answer and return inside
    // their branch, while actions fall through to the shared "null" answer at the end, so a new
    // query has to return itself.
    void framework_command(std::string_view command, const Reply& reply) {
        GtkWindow* win = GTK_WINDOW(window);
        if (command == "window.minimize") {
            gtk_window_iconify(win);
        } else if (command == "window.toggle_maximize" ||
                   command == "window.internal_toggle_maximize") {
            if (gtk_window_is_maximized(win))
                gtk_window_unmaximize(win);
            else
                gtk_window_maximize(win);
        } else if (command == "window.close") {
            // Acts like the title bar's close button: with no handler to stop it, the window is
            // destroyed and on_destroy_cb ends the loop.
            gtk_window_close(win);
        } else if (command == "window.is_maximized") {
            reply.resolve(gtk_window_is_maximized(win) ? "true" : "false");
            return;
        } else if (command == "window.is_minimized") {
            reply.resolve(minimized ? "true" : "false");
            return;
        } else if (command == "window.is_visible") {
            reply.resolve(gtk_widget_get_visible(window) ? "true" : "false");
            return;
        } else if (command == "window.is_focused") {
            reply.resolve(gtk_window_is_active(win) ? "true" : "false");
            return;
        } else if (command == "window.title") {
            reply.resolve(json_text(gtk_window_get_title(win) ? gtk_window_get_title(win) : ""));
            return;
        } else if (command == "window.inner_size") {
            int w = 0, h = 0;
            gtk_window_get_size(win, &w, &h);
            reply.resolve("{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
                          "}");
            return;
        } else if (command == "window.start_dragging") {
            if (press.button != 0) {
                // The window manager takes over the move and needs the button, root position and
                // time of the press that began it, which on_press_cb recorded.
                gtk_window_begin_move_drag(win, static_cast<gint>(press.button), press.x_root,
                                           press.y_root, press.time);
            }
        } else {
            reject_text(reply, "unknown command: " + std::string(command));
            return;
        }
        reply.resolve("null");
    }

    void on_message(JSCValue* message, WebKitScriptMessageReply* raw) {
        JSCContext* context = jsc_value_get_context(message);
        // Made before any check, so every path below has something to answer with, and a path that
        // gives no answer is covered by the destructor of State.
        Reply reply(std::make_shared<Reply::State>(raw, context));
        if (!jsc_value_is_object(message)) {
            reject_text(reply, "malformed call");
            return;
        }
        JSCValue* cmd_value = jsc_value_object_get_property(message, "cmd");
        JSCValue* args_value = jsc_value_object_get_property(message, "args");
        std::string command;
        // A missing or non-string "cmd" leaves the command empty. That is no framework name, so
        // from the local page it goes to the application's handler as "".
        if (cmd_value && jsc_value_is_string(cmd_value)) {
            char* text = jsc_value_to_string(cmd_value);
            command = text;
            g_free(text);
        }
        // Stays "{}" when the call has no arguments or they cannot be written as JSON, so the
        // handler receives some JSON text either way.
        std::string args = "{}";
        if (args_value && !jsc_value_is_undefined(args_value)) {
            if (char* json = jsc_value_to_json(args_value, 0)) {
                args = json;
                g_free(json);
            }
        }
        if (cmd_value) g_object_unref(cmd_value);
        if (args_value) g_object_unref(args_value);

        const bool local = from_page_origin();
        // Framework commands go by the capabilities, which may admit a foreign origin if
        // local_only is off. They never reach the application's handler, not even when the name is
        // unknown.
        if (is_framework_command(command)) {
            if (!permits(settings.capabilities, settings.window.label, local, command)) {
                QLOG_WARN(kTarget, "refused {} from the page", command);
                reject_text(reply, command + " not allowed");
                return;
            }
            framework_command(command, reply);
            return;
        }
        // The application's commands are open to the page, but only to the
        // page served from the program itself.
        if (!local) {
            reject_text(reply, "not allowed from this origin");
            return;
        }
        // A handler returns false for a command it does not know. One that returns true may keep a
        // copy of the reply and answer later, from another thread if it likes.
        if (!handler || !handler(command, args, reply))
            reject_text(reply, "unknown command: " + command);
    }

    // Turns an asset lookup into a WebKit response. A failed lookup ends the request with an error
    // carrying the lookup's own text; a null path is looked up as "".
    void on_scheme_request(WebKitURISchemeRequest* request) {
        const char* path = webkit_uri_scheme_request_get_path(request);
        auto served = serve(settings.assets, path ? path : "", settings.policy, script_hashes);
        if (!served) {
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND,
                                                served.error().display().c_str());
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        const gsize size = served->body.size();
        // g_bytes_new copies the body, so WebKit can go on reading the stream after served has
        // gone out of scope.
        GBytes* bytes = g_bytes_new(served->body.data(), size);
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        WebKitURISchemeResponse* response =
            webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
        std::string type = served->mime;
        // "text/html" becomes "text/html; charset=utf-8", while "image/png" stays as it is.
        if (type.starts_with("text/")) type += "; charset=utf-8";
        webkit_uri_scheme_response_set_content_type(response, type.c_str());
        webkit_uri_scheme_response_set_status(response, 200, "OK");
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Type", type.c_str());
        if (served->policy)
            soup_message_headers_append(headers, "Content-Security-Policy",
                                        served->policy->c_str());
        // The response takes ownership of the headers, which is why they are not released below
        // with the other objects.
        webkit_uri_scheme_response_set_http_headers(response, headers);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
        g_object_unref(stream);
        g_bytes_unref(bytes);
    }

    // A press near the frameless window's edge resizes it.
    bool begin_edge_resize(GdkEventButton* event) {
        // Only the primary button on a resizable window that is not maximized starts a resize;
        // false leaves the press to the page.
        if (!settings.window.resizable || event->button != 1 ||
            gtk_window_is_maximized(GTK_WINDOW(window)))
            return false;
        int w = 0, h = 0;
        gtk_window_get_size(GTK_WINDOW(window), &w, &h);
        // For a window 640 wide the left strip is x below 6 and the right strip x from 634 on.
        const bool left = event->x < kResizeBorder, right = event->x >= w - kResizeBorder;
        const bool top = event->y < kResizeBorder, bottom = event->y >= h - kResizeBorder;
        if (!(left || right || top || bottom)) return false;
        // Top and bottom are tested first and then split by side, so a press at (2, 2) picks the
        // north-west corner and not a plain edge.
        GdkWindowEdge edge = top      ? (left    ? GDK_WINDOW_EDGE_NORTH_WEST
                                         : right ? GDK_WINDOW_EDGE_NORTH_EAST
                                                 : GDK_WINDOW_EDGE_NORTH)
                             : bottom ? (left    ? GDK_WINDOW_EDGE_SOUTH_WEST
                                         : right ? GDK_WINDOW_EDGE_SOUTH_EAST
                                                 : GDK_WINDOW_EDGE_SOUTH)
                             : left   ? GDK_WINDOW_EDGE_WEST
                                      : GDK_WINDOW_EDGE_EAST;
        gtk_window_begin_resize_drag(GTK_WINDOW(window), edge, static_cast<gint>(event->button),
                                     static_cast<gint>(event->x_root),
                                     static_cast<gint>(event->y_root), event->time);
        return true;
    }

    void emit(const std::string& event, const std::string& json) {
        // An event that arrives after the window was closed is dropped.
        if (!view) return;
        // The JSON travels as a string literal, not as code: event "ping" with {"n":7} becomes
        // window.__QUENK_EVENT__("ping","{\"n\":7}"). Malformed JSON thus cannot break the script
        // itself.
        const std::string script =
            "window.__QUENK_EVENT__(" + js_string(event) + "," + js_string(json) + ")";
        webkit_web_view_evaluate_javascript(view, script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
};

namespace {

gboolean on_message_cb(WebKitUserContentManager*, JSCValue* message,
                       WebKitScriptMessageReply* reply, gpointer data) {
    static_cast<App::Impl*>(data)->on_message(message, reply);
    // TRUE tells WebKit that the reply is being handled here, even if the answer comes later.
    return TRUE;
}

// The scheme is registered once on the default context, which outlives any
// one window; requests go to the App that is alive now.
std::weak_ptr<App::Impl>& scheme_owner() {
    // Weak, so that this static does not keep a closed App's state alive.
    static std::weak_ptr<App::Impl> owner;
    return owner;
}

void on_scheme_cb(WebKitURISchemeRequest* request, gpointer) {
    if (auto impl = scheme_owner().lock()) {
        impl->on_scheme_request(request);
        return;
    }
    GError* error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "no window serves this page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// Keeps the view on the program's own page. New windows and navigations to other addresses are
// ignored, and TRUE marks them as decided; FALSE leaves everything else to WebKit's default.
gboolean on_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!uri || !std::string_view(uri).starts_with(kOrigin)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

gboolean on_press_cb(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* impl = static_cast<App::Impl*>(data);
    // The edge check comes first, and TRUE stops the event there, so the page does not see a press
    // that began a resize. GTK reports double clicks as an extra event of another type, which
    // skips this check but is still recorded below.
    if (event->type == GDK_BUTTON_PRESS && impl->begin_edge_resize(event)) return TRUE;
    impl->press = {event->button, static_cast<gint>(event->x_root),
                   static_cast<gint>(event->y_root), event->time};
    return FALSE;
}

gboolean on_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    static_cast<App::Impl*>(data)->minimized =
        (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
}

void on_destroy_cb(GtkWidget*, gpointer data) {
    auto* impl = static_cast<App::Impl*>(data);
    // Cleared before the loop ends, so work that runs afterwards finds no window instead of a
    // dangling pointer.
    impl->window = nullptr;
    impl->view = nullptr;
    // The window can also be destroyed while no loop is running, for example by ~App after run has
    // returned.
    if (gtk_main_level() > 0) gtk_main_quit();
}

// Images that cannot be decoded are left out, and the list may come back null. The caller owns the
// list and one reference to each picture in it.
GList* load_icons(const std::vector<std::vector<std::uint8_t>>& images) {
    GList* list = nullptr;
    for (const auto& png : images) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
        if (!loader) continue;
        if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr)) {
            // The picture belongs to the loader; the extra reference keeps it alive once the
            // loader is released.
            if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader))
                list = g_list_append(list, g_object_ref(pixbuf));
        } else {
            gdk_pixbuf_loader_close(loader, nullptr);
        }
        g_object_unref(loader);
    }
    return list;
}

}  // namespace

App::App(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

App::~App() {
    // The destroy handler still uses the Impl, which is alive here because impl_ is released only
    // after this body. A null window was already closed by the user.
    if (impl_->window) gtk_widget_destroy(impl_->window);
}

// Builds the window and starts loading the page but shows nothing; run or show_window does that.
// Having no display is the one failure it reports.
tl::expected<std::unique_ptr<App>, WebviewError> App::create(AppSettings settings) {
    if (!gtk_init_check(nullptr, nullptr)) return tl::unexpected(WebviewError::no_display());
    auto impl = std::make_shared<Impl>();
    impl->settings = std::move(settings);
    impl->script_hashes = {std::string(bridge_script_hash())};
    // Refers to the settings inside the heap-allocated Impl, so it stays valid when the shared
    // pointer itself is moved at the end.
    const WindowSettings& ws = impl->settings.window;

    keep_caret_steady();
    WebKitWebContext* context = webkit_web_context_get_default();
    // Set before the page is loaded, so its first request already finds this App.
    scheme_owner() = impl;
    static bool scheme_registered = false;
    // WebKit accepts a scheme only once per context, so a later App in the same process skips the
    // registration.
    if (!scheme_registered) {
        webkit_web_context_register_uri_scheme(context, std::string(kScheme).c_str(), on_scheme_cb,
                                               nullptr, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security,
                                                              std::string(kScheme).c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                    std::string(kScheme).c_str());
        scheme_registered = true;
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Injected at document start, so the bridge is in place before the page's own scripts run, and
    // into the top frame only, so embedded frames do not get it.
    const std::string bridge(bridge_script());
    WebKitUserScript* script =
        webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    // Connected before the handler is registered, so no message can arrive without a receiver. The
    // detail after "::" has to equal the registered name.
    g_signal_connect(content, "script-message-with-reply-received::quenk",
                     G_CALLBACK(on_message_cb), impl.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "quenk",
                                                                           nullptr);

    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, nullptr));
    // The view holds its own reference to the content manager by now.
    g_object_unref(content);
    WebKitSettings* web = webkit_web_view_get_settings(impl->view);
    webkit_settings_set_enable_developer_extras(web, impl->settings.devtools);
    webkit_settings_set_enable_javascript(web, TRUE);
    webkit_settings_set_enable_webgl(web, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(web, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(web, FALSE);
    // GdkRGBA wants channels from 0 to 1, so 255 becomes 1.0. The CSS rule further down takes the
    // colours as 0 to 255 and scales only the alpha.
    GdkRGBA background{ws.background.r / 255.0, ws.background.g / 255.0, ws.background.b / 255.0,
                       ws.background.a / 255.0};
    webkit_web_view_set_background_color(impl->view, &background);
    g_signal_connect(impl->view, "decide-policy", G_CALLBACK(on_policy_cb), impl.get());
    g_signal_connect(impl->view, "button-press-event", G_CALLBACK(on_press_cb), impl.get());

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    impl->window = window;
    gtk_window_set_title(GTK_WINDOW(window), ws.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), ws.width, ws.height);
    // With both minimums at zero no hint is set, and GTK's own minimum applies.
    if (ws.min_width > 0 || ws.min_height > 0) {
        GdkGeometry hints{};
        hints.min_width = ws.min_width;
        hints.min_height = ws.min_height;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_decorated(GTK_WINDOW(window), ws.decorations);
    gtk_window_set_resizable(GTK_WINDOW(window), ws.resizable);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    {
        // The colour shown before the page paints.
        GtkCssProvider* css = gtk_css_provider_new();
        const std::string rule =
            fmt::format("window {{ background-color: rgba({},{},{},{}); }}", ws.background.r,
                        ws.background.g, ws.background.b, ws.background.a / 255.0);
        gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
        gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                       GTK_STYLE_PROVIDER(css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);
    }
    if (GList* icons = load_icons(impl->settings.icons)) {
        gtk_window_set_icon_list(GTK_WINDOW(window), icons);
        // The window keeps its own references to the icons, so the list and the ones it holds are
        // released here.
        g_list_free_full(icons, g_object_unref);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(impl->view));
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_state_cb), impl.get());
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy_cb), impl.get());
    if (ws.maximized) gtk_window_maximize(GTK_WINDOW(window));

    const std::string uri = std::string(kOrigin) + ws.page;
    // Started last, when the handlers, the settings and the scheme's owner are all in place.
    webkit_web_view_load_uri(impl->view, uri.c_str());
    return std::unique_ptr<App>(new App(std::move(impl)));
}

void App::on_command(CommandHandler handler) {
    impl_->handler = std::move(handler);
}

void App::emit(std::string event, std::string json) {
    // A weak pointer, so an event still waiting when the App goes away is discarded and does not
    // prolong its life.
    std::weak_ptr<Impl> weak = impl_;
    on_main([weak, event = std::move(event), json = std::move(json)] {
        if (auto impl = weak.lock()) impl->emit(event, json);
    });
}

namespace {

// Runs `fn` on the main loop's thread and waits for its result; at once when
// already there, or before the loop runs.
template <typename T, typename Fn>
T on_main_sync(Fn fn) {
    // Posting and then waiting on the loop's own thread would block the very thread that has to do
    // the work. Before gtk_main starts, no loop would pick the work up either, so fn runs directly
    // in both cases.
    if (g_main_context_is_owner(g_main_context_default()) || gtk_main_level() == 0) return fn();
    // Shared between the waiting caller and the posted closure, so the promise lasts until both
    // are done with it.
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    on_main([promise, fn = std::move(fn)]() mutable { promise->set_value(fn()); });
    return future.get();
}

template <typename T, typename Fn>
T with_window(const std::shared_ptr<App::Impl>& impl, std::string_view label, T failure, Fn fn) {
    return on_main_sync<T>([impl, wanted = std::string(label), failure, fn]() -> T {
        // Checked on the thread that does the work, so the window cannot close between this test
        // and fn. A closed window or another label gives the caller's failure value.
        if (!impl->window || wanted != impl->settings.window.label) return failure;
        return fn(GTK_WINDOW(impl->window));
    });
}

}  // namespace

bool App::show_window(std::string_view label) {
    return with_window(impl_, label, false, [](GtkWindow* w) {
        // show_all also shows the web view inside, which a plain show of the window would leave
        // hidden.
        gtk_widget_show_all(GTK_WIDGET(w));
        return true;
    });
}

bool App::hide_window(std::string_view label) {
    return with_window(impl_, label, false, [](GtkWindow* w) {
        // The window still exists and the loop goes on, so show_window can bring it back.
        gtk_widget_hide(GTK_WIDGET(w));
        return true;
    });
}

bool App::focus_window(std::string_view label) {
    return with_window(impl_, label, false, [](GtkWindow* w) {
        gtk_window_present(w);
        return true;
    });
}

// Returns device pixels: a window GTK calls 640 wide gives 1280 at scale 2. The page's
// window.inner_size query answers with GTK's unscaled numbers.
std::optional<App::Size> App::inner_size(std::string_view label) {
    return with_window(impl_, label, std::optional<Size>{},
                       [](GtkWindow* w) -> std::optional<Size> {
                           int width = 0, height = 0;
                           gtk_window_get_size(w, &width, &height);
                           const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
                           return Size{width * scale, height * scale};
                       });
}

std::optional<App::Area> App::monitor_work_area(std::string_view label) {
    return with_window(
        impl_, label, std::optional<Area>{}, [](GtkWindow* w) -> std::optional<Area> {
            GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
            GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
            // A window that has not been realized has no GdkWindow yet, so the primary monitor
            // stands in. Some displays name no primary, and then the first monitor is used.
            GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk)
                                      : gdk_display_get_primary_monitor(display);
            if (!monitor) monitor = gdk_display_get_monitor(display, 0);
            if (!monitor) return std::nullopt;
            GdkRectangle area{};
            // The work area leaves out panels and docks where the desktop reports them.
            gdk_monitor_get_workarea(monitor, &area);
            const int scale = gdk_monitor_get_scale_factor(monitor);
            return Area{area.x * scale, area.y * scale, area.width * scale, area.height * scale};
        });
}

bool App::set_inner_size(std::string_view label, Size size) {
    return with_window(impl_, label, false, [size](GtkWindow* w) {
        const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(w)));
        // Converts device pixels back to GTK's units: 500 by 300 at scale 2 becomes 250 by 150.
        // The lower bound of 1 is there because GTK accepts only positive sizes.
        gtk_window_resize(w, std::max(1, size.width / scale), std::max(1, size.height / scale));
        return true;
    });
}

bool App::center_window(std::string_view label) {
    // Makes its own trip to the main loop and returns device pixels, which are divided by the
    // scale again below.
    auto area = monitor_work_area(label);
    if (!area) return false;
    return with_window(impl_, label, false, [a = *area](GtkWindow* w) {
        const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(w)));
        int width = 0, height = 0;
        gtk_window_get_size(w, &width, &height);
        // With a 1600 by 900 area at the origin, scale 1 and a 640 by 400 window, the corner lands
        // at (480, 250). Adding the area's own origin keeps the window on its monitor.
        gtk_window_move(w, a.x / scale + (a.width / scale - width) / 2,
                        a.y / scale + (a.height / scale - height) / 2);
        return true;
    });
}

void App::quit(int code) {
    std::weak_ptr<Impl> weak = impl_;
    on_main([weak, code] {
        // Stored before the loop is told to stop, so run returns this code. A window closed by the
        // user leaves the initial 0.
        if (auto impl = weak.lock()) impl->exit_code = code;
        if (gtk_main_level() > 0) gtk_main_quit();
    });
}

// Blocks until quit is called or the window is destroyed. A window set as not visible stays hidden
// while the loop runs, until show_window is called.
int App::run() {
    if (impl_->settings.window.visible) {
        gtk_widget_show_all(impl_->window);
        if (impl_->settings.window.focused) gtk_window_present(GTK_WINDOW(impl_->window));
    }
    gtk_main();
    return impl_->exit_code;
}

}  // namespace platform::webview
