// Exercises the window's script interface and reports what happened.
const shell = window.__QUENK__;
const results = {};
const settle = async (name, promise) => {
  try {
    results[name] = { ok: await promise };
  } catch (error) {
    results[name] = { error };
  }
};
await settle("echo", shell.invoke("echo", { text: "merhaba </script>" }));
await settle("refusedTitle", shell.invoke("window.set_title", { title: "x" }));
await settle("refusedUpdater", shell.invoke("updater.check"));
await settle("unknown", shell.invoke("no_such_command"));
await settle("maximized", shell.window.isMaximized());
results.inlineRan = window.inlineRan === true;
results.dataImage = await new Promise((resolve) => {
  const img = document.getElementById("dot");
  if (img.complete) resolve(img.naturalWidth === 1);
  else img.onload = () => resolve(true), img.onerror = () => resolve(false);
});
results.event = await new Promise((resolve) => {
  shell.listen("ping", (payload) => resolve(payload));
  shell.invoke("send_ping");
});
await shell.invoke("report", results);
