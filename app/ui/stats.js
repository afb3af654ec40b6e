// The launcher's stats command. It describes every failure inside the view
// it returns; only a call that cannot be made at all rejects, and that is
// turned into a view of its own here so that callers never see a rejection.

export function fallbackView(username) {
  return {
    state: "unreachable",
    problem: "unreachable",
    fetched: null,
    retryAfter: null,
    boards: null,
    card: { state: username ? "unknown" : "none", player: null },
    drc: { state: "unknown", balance: null, status: null },
  };
}

export async function loadStats(username) {
  const name = username ? username : null;
  try {
    const shell = globalThis.__QUENK__;
    if (!shell) throw new Error("launcher arayüzü yok");
    return await shell.invoke("stats", { username: name });
  } catch (error) {
    console.error("stats", error);
    return fallbackView(name);
  }
}
