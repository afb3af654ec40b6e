// Put on every page of the window before the page's own scripts run: the
// command call, event subscription, the current window's operations and
// the drag regions of a frameless window.
(() => {
  "use strict";
  const channel = window.webkit.messageHandlers.quenk;
  const listeners = new Map();

  const call = async (cmd, args) => {
    const reply = await channel.postMessage({ cmd: String(cmd), args: args === undefined ? {} : args });
    if (reply && Object.prototype.hasOwnProperty.call(reply, "error")) throw reply.error;
    return reply ? reply.ok : undefined;
  };

  Object.defineProperty(window, "__QUENK_EVENT__", {
    value: (name, json) => {
      let payload;
      try {
        payload = JSON.parse(json);
      } catch {
        return;
      }
      for (const handler of listeners.get(name) ?? []) {
        try {
          handler(payload);
        } catch (error) {
          console.error(error);
        }
      }
    },
  });

  const current = Object.freeze({
    minimize: () => call("window.minimize"),
    toggleMaximize: () => call("window.toggle_maximize"),
    close: () => call("window.close"),
    isMaximized: () => call("window.is_maximized"),
    startDragging: () => call("window.start_dragging"),
  });

  Object.defineProperty(window, "__QUENK__", {
    value: Object.freeze({
      invoke: call,
      listen(name, handler) {
        const key = String(name);
        if (!listeners.has(key)) listeners.set(key, new Set());
        listeners.get(key).add(handler);
        return Promise.resolve(() => listeners.get(key).delete(handler));
      },
      window: current,
    }),
  });

  // A press on an element marked as a drag region moves the window; a double
  // click toggles maximised. Only the marked element itself counts, so its
  // buttons keep their clicks.
  window.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (!event.target.hasAttribute("data-drag-region")) return;
    event.preventDefault();
    if (event.detail === 2) call("window.internal_toggle_maximize").catch(() => {});
    else call("window.start_dragging").catch(() => {});
  }, true);
})();
