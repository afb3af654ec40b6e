// The launcher page: the play form, the progress strip, the settings sheet,
// the self-update, the end of the game and the window buttons; then, last,
// the statistics view. The statistics are set up after everything playing
// needs and are reached only through statsHooks, so a fault in them cannot
// stop the play button.

import { startScene } from "./scene.js";
import { RANKS, emblem, coin, wrappedName } from "./ranks.js";
import { loadStats } from "./stats.js";

export const STAGES = ["manifest", "game", "assets", "pack", "launch"];
export const NOTE_MS = 4000;
export const TYPING_MS = 400;
const RESIZE_MS = 150;
export const SETTINGS_PAN = -2.5;
export const LOG_LIMIT = 60;

export const HELP = {
  network: "İnternet bağlantını denetleyip yeniden dene.",
  disk: "Diskte yer kaldığını ve klasöre yazılabildiğini denetle.",
  integrity: "Yeniden dene; sürerse ayarlardan “Dosyaları onar”ı aç.",
  data: "Biraz sonra yeniden dene.",
  launch: "Ayarlardan “Dosyaları onar”ı açıp yeniden dene.",
};

const NAME_LENGTH = "Kullanıcı adı 3–16 karakter olmalı.";
const NAME_CHARS = "Kullanıcı adında yalnız İngilizce harf, rakam ve alt çizgi (_) olabilir.";

export const number = new Intl.NumberFormat("tr-TR", { maximumFractionDigits: 1 });
export const whole = new Intl.NumberFormat("tr-TR", { maximumFractionDigits: 0 });
export const hundredths = new Intl.NumberFormat("tr-TR", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

export function megabytes(bytes) {
  const m = bytes / 1048576;
  return number.format(m >= 10 ? Math.round(m) : m);
}

export function usernameProblem(name) {
  if (name.length < 3 || name.length > 16) return NAME_LENGTH;
  if (!/^[A-Za-z0-9_]+$/.test(name)) return NAME_CHARS;
  return null;
}

export const PATH_LIMIT = 36;
const PATH_TAIL = 22;

// A path longer than PATH_LIMIT keeps its start and its end, where the file
// is named, around an ellipsis; both cuts fall on a separator where one is
// near enough.
export function middleOfPath(path) {
  const chars = [...path];
  if (chars.length <= PATH_LIMIT) return path;
  const isSeparator = (c) => c === "/" || c === "\\";
  let tailStart = chars.length - PATH_TAIL;
  const nextSeparator = chars.slice(tailStart, chars.length - 8).findIndex(isSeparator);
  if (nextSeparator >= 0) tailStart += nextSeparator;
  let headEnd = PATH_LIMIT - 1 - PATH_TAIL;
  const lastSeparator = chars.slice(4, headEnd).findLastIndex(isSeparator);
  if (lastSeparator >= 0) headEnd = 4 + lastSeparator + 1;
  return `${chars.slice(0, headEnd).join("")}…${chars.slice(tailStart).join("")}`;
}

// Web addresses in a message are cut to their host and long paths in the
// middle, so the advice after them stays in the three lines: the player sees
// where, the log keeps the whole text.
export function shorten(text) {
  return text
    .replace(/https?:\/\/(\S*)/g, (_, rest) => rest.match(/^[^/\s]*/)[0])
    .replace(/"([^"]*)"|[^\s"]+/g, (token, quoted) => {
      const path = quoted ?? token;
      if (!/[\\/].*[\\/]/.test(path)) return token;
      const short = middleOfPath(path);
      return quoted === undefined ? short : `"${short}"`;
    });
}

// The ratio and the texts of the strip for done of total (total 0: no size).
export function progressFigures(done, total, unit) {
  const ratio = total > 0 ? Math.min(1, done / total) : 0;
  const percent = total > 0 ? `%${Math.floor(ratio * 100)}` : "";
  let amount = "";
  if (total > 0) {
    amount = unit === "bytes"
      ? `${megabytes(done)} / ${megabytes(total)} MB`
      : `${Math.min(done, total)} / ${total} dosya`;
  }
  return { ratio, percent, amount };
}

export function failureText(error) {
  const text = typeof error?.message === "string" ? error.message : String(error);
  const advice = typeof error === "object" && error !== null ? HELP[error.kind] : undefined;
  const shown = advice ? `${shorten(text).replace(/[.\s]+$/, "")}. ${advice}` : text;
  const detail = typeof error?.detail === "string" && error.detail !== "" ? error.detail : text;
  return { shown, detail, text };
}

export const $ = (id) => document.getElementById(id);

export function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export function wireTabs(list, select) {
  const tabs = [...list.querySelectorAll('[role="tab"]')];
  const choose = (tab) => {
    for (const t of tabs) {
      t.setAttribute("aria-selected", t === tab ? "true" : "false");
      t.tabIndex = t === tab ? 0 : -1;
    }
    select(tab);
  };
  for (const tab of tabs) {
    tab.addEventListener("click", () => choose(tab));
    tab.addEventListener("keydown", (event) => {
      const step = event.key === "ArrowRight" ? 1 : event.key === "ArrowLeft" ? -1 : 0;
      if (!step) return;
      event.preventDefault();
      const next = tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length];
      choose(next);
      next.focus();
    });
  }
}

// ---- statistics: pure parts ----

export const REFRESH_MS = 60000;

export const BOARDS = {
  kd: {
    titles: ["Leş", "Ölüm", "K/D"],
    cells: (p) => [whole.format(count(p.kills)), whole.format(count(p.deaths)), hundredths.format(kdOf(p))],
  },
  rating: {
    titles: ["Rütbe", "Maç", "MMR"],
    cells: (p, index) => [index >= 0 ? RANKS[index].short : "–", whole.format(count(p.matches)), String(count(p.mmr))],
  },
};

export const REASONS = {
  unreachable: "Sunucuya ulaşılamadı.",
  not_ready: "Sunucunun verisi hazırlanıyor.",
  rate_limited: "Sunucu yoğun, biraz sonra yenilenecek.",
  bad_data: "Sunucunun cevabı okunamadı.",
};

export const DRC_HINTS = {
  no_token: { note: "Oyuna bir kez girince görünür", sentence: "Bakiyen, launcher'la oyuna bir kez girdikten sonra burada görünür." },
  none: { note: "Hesap yok", sentence: "Bu adla bir DRC hesabı yok." },
  unavailable: { note: "Şu an alınamadı", sentence: "DRC bakiyesine şu an ulaşılamıyor." },
};
const NO_HINT = { note: "", sentence: "DRCoin bakiyen" };
const FROZEN = { note: "Dondurulmuş", sentence: "DRC hesabın dondurulmuş." };

const count = (v) => (Number.isFinite(v) ? v : 0);

export function limits(view) {
  const ranks = view?.boards?.ranks;
  if (Array.isArray(ranks) && ranks.length === 18 && ranks.every(Number.isFinite)) return ranks;
  return RANKS.map((r) => r.mmr);
}

export function rankOf(player, levels) {
  if (!player?.placed) return -1;
  if (Number.isInteger(player.rank) && player.rank >= -1 && player.rank <= 17) return player.rank;
  let index = 0;
  for (let i = 0; i < 18; i++) if (levels[i] <= player.mmr) index = i;
  return index;
}

export function kdOf(p) {
  const kills = count(p.kills), deaths = count(p.deaths);
  return deaths === 0 ? kills : kills / deaths;
}

export function rate(part, all) {
  return all > 0 ? `%${Math.round((100 * part) / all)}` : "–";
}

export function age(fetched, nowSeconds) {
  const minutes = Math.round(Math.max(0, nowSeconds - fetched) / 60);
  if (minutes < 1) return "Az önceki veri";
  if (minutes < 60) return `${minutes} dk önceki veri`;
  const hours = Math.round(minutes / 60);
  if (hours < 48) return `${hours} sa önceki veri`;
  return `${Math.round(hours / 24)} gün önceki veri`;
}

export function walletFigures(drc) {
  const known = drc?.state === "ok" && Number.isFinite(drc.balance);
  let hint = DRC_HINTS[drc?.state] ?? NO_HINT;
  if (known && drc.status === "FROZEN") hint = FROZEN;
  return { amount: known ? whole.format(drc.balance) : "–", ...hint };
}

export function emptyBoardText(view, board) {
  if (!view) return "Yükleniyor…";
  if (view.state === "off") return "Sıralama şu an kapalı.";
  if (!view.boards) return view.problem === "not_ready" ? "Sıralama hazırlanıyor, birazdan gelir." : "Sıralamaya şu an ulaşılamıyor.";
  return board === "kd" ? "K/D sıralamasına henüz giren yok." : "Henüz rütbe alan yok.";
}

export function ownRowText(view, card, board) {
  switch (card.state) {
    case "none": return "Kullanıcı adını yazınca yerin burada görünür.";
    case "loading": return "Yükleniyor…";
    case "unknown": return view?.state === "off" ? "Sıralama şu an kapalı." : "Yerin şu an alınamadı.";
  }
  const player = card.player;
  if (board === "kd") {
    const needed = Number.isFinite(view?.boards?.minMatches) ? view.boards.minMatches : 10;
    const left = Math.max(0, needed - count(player?.matches));
    return left > 0 ? `K/D sıralaması için ${left} maç daha oyna.` : "K/D sıralamasında yerin yok.";
  }
  const needed = Number.isFinite(view?.boards?.placementMatches) ? view.boards.placementMatches : 10;
  const left = Math.max(0, needed - count(player?.played));
  return left > 0 ? `Rütbe sıralaması için ${left} yerleştirme maçı kaldı.` : "Rütbe sıralamasında yerin yok.";
}

export function placeOf(player, board) {
  const place = player?.places?.[board];
  return Number.isInteger(place) && place > 0 ? place : null;
}

// ---- the page ----

export let playing = false;
export const statsHooks = { show() {}, refresh() {}, schedule() {} };

if (globalThis.document) startPage();

function startPage() {
  const shell = globalThis.__QUENK__;
  const invoke = (command, args = {}) =>
    shell ? shell.invoke(command, args) : Promise.reject(new Error("launcher arayüzü yok"));
  const listen = (event, handler) => shell?.listen(event, handler);
  const win = shell?.window ?? null;

  const root = document.documentElement;
  const form = $("play-form"), username = $("username"), playButton = $("play");
  const progress = $("progress"), stageText = $("stage"), percent = $("percent");
  const steps = $("steps"), amount = $("amount"), message = $("message");
  const settings = $("settings"), openButton = $("open-settings"), closeButton = $("close-settings");
  const repair = $("repair"), log = $("log"), logBox = $("log-box"), footer = $("footer");
  const maximize = $("window-maximize");

  let stages = new Map();
  let gameExited = false;
  let noteShown = 0;
  let scene = null;
  let sceneHeld = false;   // the game is open: the scene stands still

  const say = (text, error = false) => {
    message.textContent = text;
    message.title = text;
    message.classList.toggle("error", error);
  };

  const note = (text) => {
    log.prepend(element("li", "", text));
    while (log.children.length > LOG_LIMIT) log.lastElementChild.remove();
    logBox.hidden = false;
  };

  const blocks = () => [...steps.children];

  const drawBlock = (block, figures, total) => {
    block.className = total > 0 ? "active" : "active waiting";
    block.firstElementChild.style.width = total > 0 ? `${figures.ratio * 100}%` : "";
  };

  const showProgress = (label, stage) => {
    const record = stages.get(stage) ?? { done: 0, total: 0 };
    const figures = progressFigures(record.done, record.total, record.unit);
    stageText.textContent = label;
    percent.textContent = figures.percent;
    amount.textContent = figures.amount;
    blocks().forEach((block, i) => {
      const key = STAGES[i];
      block.firstElementChild.style.width = "";
      if (stages.get(key)?.finished) block.className = "done";
      else if (key === stage) drawBlock(block, figures, record.total);
      else block.className = "";
    });
  };

  const openSettings = () => {
    settings.inert = false;
    settings.classList.add("open");
    root.classList.add("settings-open");
    openButton.setAttribute("aria-expanded", "true");
    scene?.pan(SETTINGS_PAN);
    closeButton.focus();
  };

  const closeSettings = () => {
    if (!settings.classList.contains("open")) return;
    settings.inert = true;
    settings.classList.remove("open");
    root.classList.remove("settings-open");
    openButton.setAttribute("aria-expanded", "false");
    scene?.pan(0);
    if (!openButton.disabled) openButton.focus();
  };

  const setPreparing = (preparing) => {
    playButton.hidden = preparing;
    progress.hidden = !preparing;
    username.readOnly = preparing;
    openButton.disabled = preparing;
    if (preparing) closeSettings();
  };

  const fillSettings = (overview) => {
    footer.replaceChildren(
      element("span", "", String(overview.server_address ?? "")),
      element("span", "", `Sürüm ${overview.minecraft ?? ""}`),
      element("span", "", `Launcher ${overview.launcher_version ?? ""}`));
  };

  const showMaximized = async () => {
    let maximized = false;
    if (win) {
      try {
        maximized = Boolean(await win.isMaximized());
      } catch (error) {
        console.error("pencere durumu alınamadı", error);
      }
    }
    root.classList.toggle("maximized", maximized);
    maximize.setAttribute("aria-label", maximized ? "Eski boyuta getir" : "Ekranı kapla");
  };

  // 1. The strip's blocks.
  for (const key of STAGES) {
    const block = element("li");
    block.dataset.stage = key;
    block.append(element("span"));
    steps.append(block);
  }

  // 2. The scene. Setting up a GL context can hold the script thread for a
  // while on a software renderer, so it starts once the page has painted
  // its first frame; until then the still picture shows, as it would anyway.
  requestAnimationFrame(() => setTimeout(() => {
    try {
      scene = startScene($("scene"));
    } catch (error) {
      console.error("sahne", error);
      scene = null;
    }
    if (!scene) root.classList.add("no-scene");
    else {
      if (sceneHeld) scene.pause();
      scene.ready.then(
        () => root.classList.add("scene-ready"),
        (error) => {
          console.error("sahne kurulamadı", error);
          root.classList.add("no-scene");
        });
    }
  }));

  // 3. Handlers.
  listen("progress", (event) => {
    if (noteShown && performance.now() - noteShown > NOTE_MS) {
      say("");
      noteShown = 0;
    }
    const { type, stage, label } = event ?? {};
    const record = () => {
      if (!stages.has(stage)) stages.set(stage, { done: 0, total: 0, unit: undefined, finished: false });
      return stages.get(stage);
    };
    switch (type) {
      case "started":
        stages.set(stage, { done: 0, total: Number(event.total) || 0, unit: event.unit, finished: false });
        showProgress(label, stage);
        break;
      case "advanced":
        record().done += Number(event.delta) || 0;
        showProgress(label, stage);
        break;
      case "finished":
        record().finished = true;
        showProgress(label, stage);
        note(`${label}: tamam`);
        break;
      case "note":
        say(String(event.text ?? ""));
        noteShown = performance.now();
        note(`${label}: ${event.text}`);
        break;
    }
  });

  listen("update-progress", (event) => {
    const downloaded = Number(event?.downloaded) || 0, total = Number(event?.total) || 0;
    const figures = progressFigures(downloaded, total, "bytes");
    setPreparing(true);
    steps.className = "steps single";
    stageText.textContent = "Launcher güncelleniyor";
    percent.textContent = figures.percent;
    amount.textContent = total > 0
      ? `Sürüm ${event.version}: ${megabytes(downloaded)} / ${megabytes(total)} MB`
      : `Sürüm ${event.version}`;
    drawBlock(blocks()[0], figures, total);
    say("Bitince launcher kendiliğinden yeniden açılır.");
  });

  listen("game-exited", (code) => {
    gameExited = true;
    playButton.disabled = false;
    setPreparing(false);
    sceneHeld = false;
    scene?.resume();
    if (code === 0 || code === null || code === undefined) say("Oyun kapandı.");
    else say(`Oyun beklenmedik şekilde kapandı (kod ${Math.trunc(Number(code))}). ${HELP.launch}`, true);
    playing = false;
    statsHooks.refresh();
  });

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    if (playButton.disabled) return;
    const name = username.value.trim();
    const problem = usernameProblem(name);
    if (problem) {
      say(problem, true);
      username.focus();
      return;
    }
    playButton.disabled = true;
    gameExited = false;
    playing = true;
    stages = new Map();
    noteShown = 0;
    log.replaceChildren();
    logBox.hidden = true;
    steps.className = "steps";
    showProgress("Hazırlanıyor", null);
    setPreparing(true);
    say("");
    try {
      await invoke("play", { username: name, repair: repair.checked });
    } catch (error) {
      playButton.disabled = false;
      setPreparing(false);
      playing = false;
      statsHooks.schedule();
      const failure = failureText(error);
      say(failure.shown, true);
      note(failure.detail);
      if (error?.kind === "input") username.focus();
      return;
    }
    repair.checked = false;
    if (gameExited) return;
    sceneHeld = true;
    scene?.pause();
    setPreparing(false);
    say("Oyun açık. Kapanınca launcher geri gelir.");
  });

  let typingTimer = 0;
  username.addEventListener("input", () => {
    if (message.classList.contains("error")) say("");
    statsHooks.show();
    clearTimeout(typingTimer);
    typingTimer = setTimeout(() => statsHooks.refresh(), TYPING_MS);
  });

  openButton.addEventListener("click", () =>
    settings.classList.contains("open") ? closeSettings() : openSettings());
  closeButton.addEventListener("click", closeSettings);
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") closeSettings();
  });

  const windowCall = (operation) => async () => {
    if (!win) return;
    try {
      await win[operation]();
    } catch (error) {
      console.error(operation, error);
    }
  };
  $("window-minimize").addEventListener("click", windowCall("minimize"));
  maximize.addEventListener("click", windowCall("toggleMaximize"));
  $("window-close").addEventListener("click", windowCall("close"));

  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(showMaximized, RESIZE_MS);
  });

  document.addEventListener("contextmenu", (event) => {
    if (!event.target.closest?.("#username, #log")) event.preventDefault();
  });

  // 4. The window's state.
  showMaximized();

  // 5 and 6. The update check, then the overview.
  playButton.disabled = true;
  (async () => {
    try {
      await invoke("update_launcher");
    } catch (error) {
      note(typeof error?.message === "string" ? error.message : String(error));
    }
    playButton.disabled = false;
    setPreparing(false);
    say("");
    let overview;
    try {
      overview = await invoke("overview");
    } catch (error) {
      console.error("overview", error);
      return;
    }
    fillSettings(overview);
    if (overview.username) username.value = overview.username;
    username.focus();
    if (overview.autoplay) {
      username.value = overview.autoplay;
      form.requestSubmit();
    }
    statsHooks.show();
    statsHooks.refresh();
  })();

  // 7. The statistics view.
  try {
    startStats();
  } catch (error) {
    console.error("istatistikler", error);
  }
}

function startStats() {
  const username = $("username");
  const panel = document.querySelector(".player");
  const ladder = $("ladder");

  let stats = null;
  let statsName = null;
  let board = "kd";
  let refreshTimer = 0;
  let loading = false;
  let again = false;
  let loadedAt = 0;

  const typedName = () => {
    const name = username.value.trim();
    return usernameProblem(name) ? null : name;
  };

  const currentCard = () => {
    const name = typedName();
    if (name === null) return { state: "none", player: null };
    if (!stats || statsName !== name) return { state: "loading", player: null };
    return { state: stats.card?.state ?? "unknown", player: stats.card?.player ?? null };
  };

  const showWallet = () => {
    const drc = stats && statsName === typedName() ? stats.drc : null;
    const figures = walletFigures(drc);
    $("drc").textContent = figures.amount;
    const hint = $("drc-hint");
    hint.textContent = figures.note;
    hint.hidden = figures.note === "";
    $("wallet").title = figures.sentence;
  };

  const showProfile = () => {
    const card = currentCard();
    const player = card.player;
    const levels = limits(stats);
    const index = player ? rankOf(player, levels) : -1;
    const rank = RANKS[index];
    const next = RANKS[index + 1];

    if (rank) panel.style.setProperty("--tier", rank.tier.text);
    else panel.style.removeProperty("--tier");
    $("rank-emblem").src = emblem(index);

    [...ladder.children].forEach((slot, i) => {
      slot.className = i === index ? "slot current" : i < index ? "slot" : "slot locked";
      if (i === index) slot.setAttribute("aria-current", "true");
      else slot.removeAttribute("aria-current");
      slot.title = `${RANKS[i].name}: ${levels[i]} MMR ve üstü`;
    });

    const name = $("rank-name"), rating = $("rank-rating");
    let fill = 0, left = "", right = "";
    if (card.state === "none" || card.state === "loading" || card.state === "unknown") {
      name.textContent = "Rütben";
      rating.textContent =
        card.state === "none" ? "Kullanıcı adını yazınca burada görünür."
        : card.state === "loading" ? "Yükleniyor…"
        : stats?.state === "off" ? "İstatistikler şu an kapalı."
        : "Şu an alınamadı.";
    } else if (!rank) {
      const played = count(player?.played);
      const needed = Number.isFinite(stats?.boards?.placementMatches) ? stats.boards.placementMatches : 10;
      name.textContent = "Derecesiz";
      rating.replaceChildren("Yerleştirme maçı ", element("b", "", String(played)), ` / ${needed}`);
      fill = needed > 0 ? Math.min(1, played / needed) : 1;
      left = `${Math.max(0, needed - played)} maç kaldı`;
      right = "Sonunda rütben belli olur";
    } else {
      const mmr = count(player.mmr);
      name.textContent = wrappedName(rank.name);
      rating.replaceChildren(element("b", "", String(mmr)), " MMR");
      if (next) {
        fill = (mmr - levels[index]) / (levels[index + 1] - levels[index]);
        left = `${Math.max(0, levels[index + 1] - mmr)} MMR kaldı`;
      } else {
        fill = 1;
        left = "En yüksek rütbe";
      }
    }
    const clamped = Number.isFinite(fill) ? Math.min(1, Math.max(0, fill)) : 0;
    $("climb-fill").style.width = `${Math.round(clamped * 100)}%`;
    $("climb-left").textContent = left;
    const climbNext = $("climb-next");
    if (rank && next) {
      const image = element("img");
      image.alt = "";
      image.src = emblem(index + 1);
      climbNext.replaceChildren(image, next.name);
    } else {
      climbNext.textContent = right;
    }

    for (const kind of ["kd", "rating"]) {
      const place = placeOf(player, kind);
      const total = stats?.boards?.[kind]?.total;
      $(`place-${kind}`).textContent = place ? `${place}.` : "–";
      $(`place-${kind}-total`).textContent = place && total ? `/ ${whole.format(total)}` : "";
    }
    $("stat-kd").textContent = player ? hundredths.format(kdOf(player)) : "–";
    $("stat-headshots").textContent = player ? rate(count(player.headshots), count(player.kills)) : "–";
    $("stat-wins").textContent = player ? rate(count(player.wins), count(player.matches)) : "–";
    $("stat-mvps").textContent = player ? whole.format(count(player.mvps)) : "–";
  };

  const fillRow = (target, player, place) => {
    const index = rankOf(player, limits(stats));
    const rank = RANKS[index];
    const cells = BOARDS[board].cells(player, index);
    const emblemCell = element("span", "emblem");
    const image = element("img");
    image.alt = "";
    image.src = emblem(index);
    emblemCell.append(image);
    emblemCell.title = rank ? rank.name : "Derecesiz";
    const first = element("span", "side", cells[0]);
    if (board === "rating" && rank) first.style.color = rank.tier.text;
    target.replaceChildren(
      element("span", "place", `${place}.`),
      emblemCell,
      element("span", "name", String(player?.name ?? "")),
      first,
      element("span", "side", cells[1]),
      element("span", "main", cells[2]));
  };

  const showBoard = () => {
    const titles = BOARDS[board].titles;
    $("board-columns").replaceChildren(
      element("span", "place", "#"),
      element("span", "", ""),
      element("span", "name", "Oyuncu"),
      element("span", "side", titles[0]),
      element("span", "side", titles[1]),
      element("span", "main", titles[2]));

    const table = stats?.boards?.[board];
    const top = Array.isArray(table?.top) ? table.top : [];
    const rows = $("board-rows"), empty = $("board-empty");
    rows.replaceChildren(...top.map((player, i) => {
      const row = element("li", "board-row");
      fillRow(row, player, i + 1);
      return row;
    }));
    if (top.length === 0) {
      rows.hidden = true;
      empty.hidden = false;
      empty.textContent = emptyBoardText(stats, board);
    } else {
      rows.hidden = false;
      empty.hidden = true;
      empty.textContent = "";
    }
    $("board-total").textContent = table ? `${whole.format(count(table.total))} oyuncu` : "";

    const self = $("board-self");
    const card = currentCard();
    const place = placeOf(card.player, board);
    if (place) {
      self.classList.remove("empty");
      fillRow(self, card.player, place);
    } else {
      self.classList.add("empty");
      self.textContent = ownRowText(stats, card, board);
    }
  };

  const showNote = () => {
    const noteLine = $("board-note");
    if (stats?.state === "stale" && stats.fetched) {
      noteLine.textContent = `${age(stats.fetched, Date.now() / 1000)}. ${REASONS[stats.problem] ?? REASONS.unreachable}`;
      noteLine.hidden = false;
    } else {
      noteLine.textContent = "";
      noteLine.hidden = true;
    }
  };

  const showStats = () => {
    showWallet();
    showProfile();
    showBoard();
    showNote();
  };

  const scheduleRefresh = (delay = REFRESH_MS) => {
    clearTimeout(refreshTimer);
    refreshTimer = setTimeout(refreshStats, delay);
  };

  async function refreshStats() {
    clearTimeout(refreshTimer);
    if (playing || document.hidden) return;
    if (loading) {
      again = true;
      return;
    }
    loading = true;
    const asked = typedName();
    let view;
    try {
      view = await loadStats(asked);
    } finally {
      loading = false;
    }
    loadedAt = Date.now();
    if (typedName() === asked) {
      stats = view;
      statsName = asked;
      showStats();
    } else {
      again = true;
    }
    if (again) {
      again = false;
      refreshStats();
      return;
    }
    const retry = Number.isFinite(stats?.retryAfter) ? stats.retryAfter : 0;
    scheduleRefresh(Math.max(REFRESH_MS, retry * 1000));
  }

  RANKS.forEach((rank) => {
    const slot = element("li", "slot");
    const image = element("img");
    image.alt = rank.name;
    image.src = emblem(RANKS.indexOf(rank));
    slot.append(image);
    slot.title = `${rank.name}: ${rank.mmr} MMR ve üstü`;
    ladder.append(slot);
  });
  $("drc-coin").src = coin();

  wireTabs(document.querySelector(".board .tabs"), (tab) => {
    board = tab.dataset.board === "rating" ? "rating" : "kd";
    $("board-panel").setAttribute("aria-labelledby", tab.id);
    showBoard();
  });

  document.addEventListener("visibilitychange", () => {
    if (document.hidden || playing) return;
    const due = REFRESH_MS - (Date.now() - loadedAt);
    if (due <= 0) refreshStats();
    else scheduleRefresh(due);
  });

  statsHooks.show = showStats;
  statsHooks.refresh = refreshStats;
  statsHooks.schedule = () => scheduleRefresh();
  showStats();
}
