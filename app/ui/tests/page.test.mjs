// The page end to end in headless Chromium with a fake launcher interface:
// start-up, the play form, progress, notes, the end of the game, the
// statistics view, the settings sheet, the window buttons; screenshots go
// to the build tree and are checked for the regions the page places.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch, openPage, screenshot, OVERVIEW } from "./support/browser.mjs";
import { RANKS } from "../ranks.js";

let site, browser, gpu;
before(async () => {
  site = await serve();
  browser = await launch({ webgl: false });
  gpu = await launch();
});
after(async () => {
  await browser?.close();
  await gpu?.close();
  await site?.close();
});

const text = (page, id) => page.locator(`#${id}`).textContent();
const calls = (page) => page.evaluate(() => __fake.calls.map((c) => c.command));
const emit = (page, name, payload) => page.evaluate(([n, p]) => __fake.emit(n, p), [name, payload]);
const settle = (page, command, outcome) => page.evaluate(([c, o]) => __fake.settle(c, o), [command, outcome]);
const idle = (page) => page.waitForFunction(() => !document.getElementById("play").disabled);
// The switch lives in the settings sheet, which is inert while closed.
async function setRepair(page) {
  await page.click("#open-settings");
  await page.click(".toggle");
  await page.click("#close-settings");
  assert.equal(await page.isChecked("#repair"), true);
}

// Each word of an element's text with the tops of the lines it lies on and
// its bottom, and the element's own bottom.
const wordLayout = (page, id) => page.evaluate((id) => {
  const element = document.getElementById(id);
  const node = element.firstChild;
  const words = [];
  for (const match of node.data.matchAll(/\S+/g)) {
    const range = document.createRange();
    range.setStart(node, match.index);
    range.setEnd(node, match.index + match[0].length);
    const rects = [...range.getClientRects()].filter((r) => r.width > 0);
    words.push({ word: match[0], tops: [...new Set(rects.map((r) => Math.round(r.top)))], bottom: Math.max(...rects.map((r) => r.bottom)) });
  }
  return { words, bottom: element.getBoundingClientRect().bottom };
}, id);
const unexpected = (errors) => errors.filter((e) => !/favicon|status of 404/.test(e));

const PLAYER = {
  name: "Oyuncu1", mmr: 1325, placed: true, rank: 10, played: 10, matches: 40, wins: 19, losses: 20, draws: 1,
  kills: 410, deaths: 300, assists: 50, headshots: 160, mvps: 7, places: { kd: 3, rating: 12 },
};
const row = (name, mmr, rank, kills, deaths) => ({
  name, mmr, placed: true, rank, played: 10, matches: 30, wins: 15, kills, deaths, headshots: 10, mvps: 2,
});
const VIEW = {
  state: "live", problem: null, fetched: Math.floor(Date.now() / 1000), retryAfter: null,
  boards: {
    updated: 1, placementMatches: 10, minMatches: 10, ranks: [],
    kd: { total: 1234, top: [row("Kartal", 2100, 17, 900, 300), row("Bora", 1500, 12, 700, 350), row("Oyuncu1", 1325, 10, 410, 300)] },
    rating: { total: 1500, top: [row("Kartal", 2100, 17, 900, 300)] },
  },
  card: { state: "found", player: PLAYER },
  drc: { state: "ok", balance: 12345, status: null },
};

// Counts the distinct colours of a screenshot inside a rectangle, in the
// browser, so a blank or missing region is caught.
async function colours(page, png, [x, y, w, h]) {
  return page.evaluate(async ([data, rect]) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext("2d", { willReadFrequently: true });
    ctx.drawImage(image, 0, 0);
    const pixels = ctx.getImageData(...rect).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, [png.toString("base64"), [x, y, w, h]]);
}

async function checkShot(page, name, regions) {
  const file = await screenshot(page, name);
  const png = await page.screenshot();
  for (const selector of regions) {
    const box = await page.locator(selector).first().boundingBox();
    assert.ok(box && box.width > 0 && box.height > 0, `${name}: ${selector} is laid out`);
    const n = await colours(page, png, [Math.floor(box.x), Math.floor(box.y), Math.ceil(box.width), Math.ceil(box.height)]);
    assert.ok(n > 8, `${name}: ${selector} is not blank (${n} colours)`);
  }
  return file;
}

test("start-up: update check, then overview fills footer and name, then statistics", async () => {
  const started = Date.now();
  const { page, errors } = await openPage(gpu, site, {
    auto: { overview: { value: { ...OVERVIEW, username: "Oyuncu1" } }, stats: { value: VIEW } },
  });
  await page.waitForFunction(() => document.getElementById("footer").children.length === 3);
  assert.deepEqual((await calls(page)).slice(0, 3), ["update_launcher", "overview", "stats"]);
  assert.equal(await page.inputValue("#username"), "Oyuncu1");
  assert.equal(await page.evaluate(() => document.activeElement.id), "username");
  assert.deepEqual(await page.locator("#footer span").allTextContents(), ["oyna.quenk.example", "Sürüm 26.2", "Launcher 0.2.1"]);
  assert.equal(await page.isEnabled("#play"), true);
  assert.equal(await page.locator("#steps li").count(), 5);
  await page.waitForFunction(() => /scene-ready|no-scene/.test(document.documentElement.className));
  const paint = await page.evaluate(() => {
    const fcp = performance.getEntriesByName("first-contentful-paint")[0];
    return fcp ? fcp.startTime : performance.now();
  });
  console.log(`page start-up to first paint: ${paint.toFixed(1)} ms (page opened and settled in ${Date.now() - started} ms)`);
  await checkShot(page, "start", [".bar", ".player", ".board"]);
  assert.deepEqual(unexpected(errors), []);
  await page.close();
});

test("a failed update check is logged and the page goes on", async () => {
  const { page } = await openPage(browser, site, {
    auto: { update_launcher: { error: { kind: "input", message: "Launcher güncellenemedi (adres): yok", detail: "" } } },
  });
  await idle(page);
  await page.waitForFunction(() => document.getElementById("footer").children.length === 3);
  assert.deepEqual(await page.locator("#log li").allTextContents(), ["Launcher güncellenemedi (adres): yok"]);
  assert.equal(await page.evaluate(() => document.getElementById("log-box").hidden), false);
  await page.close();
});

test("the name rule runs before anything is sent; a good name is sent trimmed", async () => {
  const { page } = await openPage(browser, site);
  await idle(page);
  const cases = [
    ["  ab  ", "Kullanıcı adı 3–16 karakter olmalı."],
    ["Oyuncu_16_harfış", "Kullanıcı adında yalnız İngilizce harf, rakam ve alt çizgi (_) olabilir."],
  ];
  for (const [name, message] of cases) {
    await page.fill("#username", name);
    await page.click("#play");
    assert.equal(await text(page, "message"), message);
    assert.equal(await page.getAttribute("#message", "class"), "error");
    assert.equal(await page.evaluate(() => document.activeElement.id), "username");
  }
  assert.ok(!(await calls(page)).includes("play"));
  await page.fill("#username", "  Oyuncu1 ");
  assert.equal(await text(page, "message"), "", "typing clears an error");
  await page.press("#username", "Enter");
  const args = await page.evaluate(() => __fake.calls.find((c) => c.command === "play").args);
  assert.deepEqual(args, { username: "Oyuncu1", repair: false });
  assert.equal(await page.isHidden("#play"), true);
  assert.equal(await page.isVisible("#progress"), true);
  assert.equal(await page.getAttribute("#username", "readonly"), "");
  assert.equal(await page.isDisabled("#open-settings"), true);
  assert.equal(await text(page, "stage"), "Hazırlanıyor");
  await page.close();
});

test("progress events draw the strip, the amounts and the log", async () => {
  const { page } = await openPage(browser, site);
  await page.clock.install();
  await idle(page);
  await page.fill("#username", "Oyuncu1");
  await page.click("#play");
  const blocks = () => page.locator("#steps li").evaluateAll((els) => els.map((e) => e.className));
  const MB = 1048576;

  await emit(page, "progress", { type: "started", stage: "manifest", total: 1, unit: "files", label: "İçerik listesi" });
  await emit(page, "progress", { type: "advanced", stage: "manifest", delta: 1, label: "İçerik listesi" });
  assert.equal(await text(page, "percent"), "%100");
  assert.equal(await text(page, "amount"), "1 / 1 dosya");
  await emit(page, "progress", { type: "finished", stage: "manifest", label: "İçerik listesi" });
  await emit(page, "progress", { type: "started", stage: "game", total: 25 * MB, unit: "bytes", label: "Oyun" });
  await emit(page, "progress", { type: "advanced", stage: "game", delta: 2.5 * MB, label: "Oyun" });
  assert.equal(await text(page, "stage"), "Oyun");
  assert.equal(await text(page, "percent"), "%10");
  assert.equal(await text(page, "amount"), "2,5 / 25 MB");
  assert.deepEqual(await blocks(), ["done", "active", "", "", ""]);
  assert.equal(await page.locator("#steps li:nth-child(2) span").evaluate((e) => e.style.width), "10%");

  await emit(page, "progress", { type: "note", stage: "game", text: "Sürüm tanımı yerel kopyadan okundu.", label: "Oyun" });
  assert.equal(await text(page, "message"), "Sürüm tanımı yerel kopyadan okundu.");
  await page.clock.runFor(3000);
  await emit(page, "progress", { type: "advanced", stage: "game", delta: 30 * MB, label: "Oyun" });
  assert.equal(await text(page, "message"), "Sürüm tanımı yerel kopyadan okundu.", "a note stays for 4 s");
  assert.equal(await text(page, "amount"), "33 / 25 MB");
  assert.equal(await text(page, "percent"), "%100");
  await emit(page, "progress", { type: "finished", stage: "game", label: "Oyun" });

  await emit(page, "progress", { type: "started", stage: "libraries", total: 40, unit: "files", label: "Kütüphaneler" });
  await emit(page, "progress", { type: "advanced", stage: "libraries", delta: 10, label: "Kütüphaneler" });
  assert.equal(await text(page, "stage"), "Kütüphaneler");
  assert.equal(await text(page, "amount"), "10 / 40 dosya");
  assert.deepEqual(await blocks(), ["done", "done", "", "", ""]);

  await page.clock.runFor(1500);
  await emit(page, "progress", { type: "started", stage: "assets", total: 0, unit: "files", label: "Oyun dosyaları" });
  assert.equal(await text(page, "message"), "", "the first event after 4 s clears the note");
  assert.equal(await text(page, "percent"), "");
  assert.equal(await text(page, "amount"), "");
  assert.deepEqual(await blocks(), ["done", "done", "active waiting", "", ""]);
  await checkShot(page, "progress", [".player", "#progress"]);

  assert.deepEqual(await page.locator("#log li").allTextContents(), [
    "Oyun: tamam", "Oyun: Sürüm tanımı yerel kopyadan okundu.", "İçerik listesi: tamam",
  ]);
  await page.close();
});

test("play resolves, the game ends with a failure code and the advice", async () => {
  const { page } = await openPage(browser, site);
  await idle(page);
  await page.fill("#username", "Oyuncu1");
  await setRepair(page);
  await page.click("#play");
  await settle(page, "play", { value: null });
  await page.waitForFunction(() => document.getElementById("message").textContent !== "");
  assert.equal(await text(page, "message"), "Oyun açık. Kapanınca launcher geri gelir.");
  assert.equal(await page.isChecked("#repair"), false, "a repair is asked for one play only");
  assert.equal(await page.isVisible("#play"), true);
  assert.equal(await page.isDisabled("#play"), true);
  for (const [code, expected, error] of [
    [-1, "Oyun beklenmedik şekilde kapandı (kod -1). Ayarlardan “Dosyaları onar”ı açıp yeniden dene.", true],
    [0, "Oyun kapandı.", false],
    [null, "Oyun kapandı.", false],
  ]) {
    await emit(page, "game-exited", code);
    assert.equal(await text(page, "message"), expected);
    assert.equal(await page.evaluate(() => document.getElementById("message").classList.contains("error")), error);
    assert.equal(await page.isEnabled("#play"), true);
  }
  await emit(page, "game-exited", 1);
  await checkShot(page, "game-exited", [".player", "#message"]);
  await page.close();
});

test("a failed play shows the host and the advice, the log the whole detail", async () => {
  const { page } = await openPage(browser, site);
  await idle(page);
  await page.fill("#username", "Oyuncu1");
  await setRepair(page);
  await page.click("#play");
  const error = {
    kind: "network",
    message: "Bağlantı kurulamadı: https://dl.quenk.example/meta/manifest.json",
    detail: "Bağlantı kurulamadı: https://dl.quenk.example/meta/manifest.json <- connection refused",
  };
  await settle(page, "play", { error });
  await idle(page);
  assert.equal(await text(page, "message"), "Bağlantı kurulamadı: dl.quenk.example. İnternet bağlantını denetleyip yeniden dene.");
  assert.equal(await page.getAttribute("#message", "title"), await text(page, "message"));
  assert.deepEqual(await page.locator("#log li").allTextContents(), [error.detail]);
  assert.equal(await page.isChecked("#repair"), true, "a failed play keeps the switch");
  assert.equal(await page.isHidden("#progress"), true);

  // Busy: kind input, the message alone, focus to the name.
  await page.click("#play");
  await settle(page, "play", { error: { kind: "input", message: "Oyun zaten hazırlanıyor ya da açık.", detail: "Oyun zaten hazırlanıyor ya da açık." } });
  await idle(page);
  assert.equal(await text(page, "message"), "Oyun zaten hazırlanıyor ya da açık.");
  assert.equal(await page.evaluate(() => document.activeElement.id), "username");
  assert.equal(await page.locator("#log li").count(), 1, "each submit empties the log");

  // A long path: cut in the middle, lines end between words, and the advice
  // after it is still inside the three lines.
  const path = "/home/oyuncu/.local/share/.quenk/versions/26.2/26.2.jar.part";
  await page.click("#play");
  await settle(page, "play", { error: { kind: "disk", message: `Dosya işlemi başarısız: ${path}`, detail: path } });
  await idle(page);
  const shown = await text(page, "message");
  assert.equal(shown, "Dosya işlemi başarısız: /home/oyuncu/…/26.2/26.2.jar.part. Diskte yer kaldığını ve klasöre yazılabildiğini denetle.");
  const layout = await wordLayout(page, "message");
  for (const w of layout.words) assert.equal(w.tops.length, 1, `"${w.word}" is split over lines`);
  await screenshot(page, "message-long-path");
  assert.ok(layout.words.at(-1).bottom <= layout.bottom + 0.5, "the advice's end is cut off");
  assert.deepEqual(await page.locator("#log li").allTextContents(), [path]);
  await page.close();
});

test("a game that ends before play's result leaves the page idle with the exit message", async () => {
  const { page } = await openPage(browser, site);
  await idle(page);
  await page.fill("#username", "Oyuncu1");
  await setRepair(page);
  await page.click("#play");
  await emit(page, "game-exited", 0);
  await settle(page, "play", { value: null });
  await page.waitForFunction(() => !document.getElementById("repair").checked);
  assert.equal(await text(page, "message"), "Oyun kapandı.");
  assert.equal(await page.isEnabled("#play"), true);
  await page.close();
});

test("the statistics view: card, ladder, boards, own row, wallet", async () => {
  const { page, errors } = await openPage(gpu, site, {
    auto: { overview: { value: { ...OVERVIEW, username: "Oyuncu1" } }, stats: { value: VIEW } },
  });
  await page.waitForFunction(() => document.getElementById("rank-name").textContent === "Master Guardian\u00a0I");
  assert.equal(await text(page, "rank-rating"), "1325 MMR");
  assert.equal(await text(page, "climb-left"), "75 MMR kaldı");
  assert.equal(await text(page, "climb-next"), "Master Guardian II");
  assert.equal(await page.locator("#climb-fill").evaluate((e) => e.style.width), "6%");
  assert.equal(await page.locator("#ladder li").count(), 18);
  assert.equal(await page.locator("#ladder li.current").count(), 1);
  assert.equal(await page.locator("#ladder li.locked").count(), 7);
  assert.equal(await page.getAttribute("#ladder li:nth-child(11)", "aria-current"), "true");
  assert.equal(await text(page, "place-kd"), "3.");
  assert.equal(await text(page, "place-kd-total"), "/ 1.234");
  assert.equal(await text(page, "stat-kd"), "1,37");
  assert.equal(await text(page, "stat-headshots"), "%39");
  assert.equal(await text(page, "stat-wins"), "%48");
  assert.equal(await text(page, "drc"), "12.345");
  assert.equal(await page.isHidden("#drc-hint"), true);
  assert.equal(await page.locator("#board-rows li").count(), 3);
  assert.deepEqual(await page.locator("#board-rows li:first-child span").allTextContents(), ["1.", "", "Kartal", "900", "300", "3,00"]);
  assert.deepEqual(await page.locator("#board-self span").allTextContents(), ["3.", "", "Oyuncu1", "410", "300", "1,37"]);
  assert.equal(await text(page, "board-total"), "1.234 oyuncu");

  await page.click("#tab-rating");
  assert.equal(await page.getAttribute("#tab-rating", "aria-selected"), "true");
  assert.equal(await page.getAttribute("#board-panel", "aria-labelledby"), "tab-rating");
  assert.deepEqual(await page.locator("#board-columns span").allTextContents(), ["#", "", "Oyuncu", "Rütbe", "Maç", "MMR"]);
  assert.deepEqual(await page.locator("#board-rows li:first-child span").allTextContents(), ["1.", "", "Kartal", "GE", "30", "2100"]);
  await page.press("#tab-rating", "ArrowRight");
  assert.equal(await page.evaluate(() => document.activeElement.id), "tab-kd");
  await checkShot(page, "statistics", [".player", ".board", "#ladder", "#board-rows"]);

  // A new name: the old card is never shown under it.
  await page.evaluate(() => { __fake.auto.stats = undefined; });
  await page.fill("#username", "Baska");
  assert.equal(await text(page, "rank-rating"), "Yükleniyor…");
  assert.equal(await text(page, "drc"), "–");
  assert.equal(await text(page, "board-self"), "Yükleniyor…");
  assert.deepEqual(unexpected(errors), []);
  await page.close();
});

test("every rank name keeps a closing numeral with the word before it, in two lines at most", async () => {
  const { page } = await openPage(browser, site, { auto: { stats: { value: VIEW } } });
  await idle(page);
  for (const [index, rank] of RANKS.entries()) {
    const player = { ...PLAYER, name: `Oyuncu${index}`, rank: index, mmr: rank.mmr };
    await page.evaluate((view) => { __fake.auto.stats = { value: view }; }, { ...VIEW, card: { state: "found", player } });
    await page.fill("#username", player.name);
    await page.waitForFunction(
      (name) => document.getElementById("rank-name").textContent.replace(/\u00a0/g, " ") === name, rank.name);
    const { words } = await wordLayout(page, "rank-name");
    const lines = new Set(words.flatMap((w) => w.tops));
    assert.ok(lines.size <= 2, `"${rank.name}" takes ${lines.size} lines`);
    const [before, last] = words.slice(-2);
    if (/^[IVX]+$/.test(last.word)) assert.deepEqual(last.tops, before.tops, `"${rank.name}" leaves its numeral alone`);
    if (rank.name === "Master Guardian I") await screenshot(page, "rank-name-numeral");
  }
  await page.close();
});

test("stale and closed statistics", async () => {
  const stale = {
    ...VIEW, state: "stale", problem: "rate_limited", fetched: Math.floor(Date.now() / 1000) - 90 * 60,
    card: { state: "missing", player: null }, drc: { state: "no_token", balance: null, status: null },
  };
  const { page } = await openPage(browser, site, {
    auto: { overview: { value: { ...OVERVIEW, username: "Yeni_1" } }, stats: { value: stale } },
  });
  await page.waitForFunction(() => !document.getElementById("board-note").hidden);
  assert.equal(await text(page, "board-note"), "2 sa önceki veri. Sunucu yoğun, biraz sonra yenilenecek.");
  assert.equal(await text(page, "rank-name"), "Derecesiz");
  assert.equal(await text(page, "drc-hint"), "Oyuna bir kez girince görünür");
  assert.equal(await page.getAttribute("#wallet", "title"), "Bakiyen, launcher'la oyuna bir kez girdikten sonra burada görünür.");
  await page.close();

  const off = {
    state: "off", problem: null, fetched: null, retryAfter: null, boards: null,
    card: { state: "unknown", player: null }, drc: { state: "unknown", balance: null, status: null },
  };
  const closed = await openPage(browser, site, {
    auto: { overview: { value: { ...OVERVIEW, username: "Oyuncu1" } }, stats: { value: off } },
  });
  await closed.page.waitForFunction(() => document.getElementById("board-empty").textContent === "Sıralama şu an kapalı.");
  assert.equal(await text(closed.page, "rank-rating"), "İstatistikler şu an kapalı.");
  assert.equal(await text(closed.page, "board-self"), "Sıralama şu an kapalı.");
  await closed.page.close();
});

test("the settings sheet opens and closes with focus, Escape and the board", async () => {
  const { page } = await openPage(browser, site);
  await idle(page);
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => document.getElementById("settings").inert), true);
  await page.click("#open-settings");
  assert.equal(await page.evaluate(() => document.activeElement.id), "close-settings");
  assert.equal(await page.getAttribute("#open-settings", "aria-expanded"), "true");
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains("settings-open")), true);
  await page.waitForTimeout(300);
  await checkShot(page, "settings", [".sheet"]);
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => document.activeElement.id), "open-settings");
  assert.equal(await page.evaluate(() => document.getElementById("settings").inert), true);
  await page.click("#open-settings");
  await page.click("#close-settings");
  assert.equal(await page.getAttribute("#open-settings", "aria-expanded"), "false");
  await page.close();
});

test("a launcher update shows its download on the first block", async () => {
  const { page } = await openPage(browser, site, { auto: { overview: { value: OVERVIEW } } });
  await page.evaluate(() => { __fake.auto.update_launcher = undefined; });
  await page.reload();
  await emit(page, "update-progress", { version: "0.3.0", downloaded: 5 * 1048576, total: 20 * 1048576 });
  assert.equal(await text(page, "stage"), "Launcher güncelleniyor");
  assert.equal(await text(page, "amount"), "Sürüm 0.3.0: 5 / 20 MB");
  assert.equal(await text(page, "percent"), "%25");
  assert.equal(await page.getAttribute("#steps", "class"), "steps single");
  assert.equal(await text(page, "message"), "Bitince launcher kendiliğinden yeniden açılır.");
  await emit(page, "update-progress", { version: "0.3.0", downloaded: 100, total: 0 });
  assert.equal(await text(page, "amount"), "Sürüm 0.3.0");
  assert.equal(await page.getAttribute("#steps li:first-child", "class"), "active waiting");
  await page.close();
});

test("window buttons, maximised state and the context menu", async () => {
  const { page } = await openPage(browser, site);
  await idle(page);
  await page.click("#window-minimize");
  await page.click("#window-maximize");
  await page.click("#window-close");
  assert.deepEqual(await page.evaluate(() => __fake.ops), ["minimize", "toggleMaximize", "close"]);
  await page.setViewportSize({ width: 1000, height: 600 });
  await page.waitForFunction(() => document.documentElement.classList.contains("maximized"));
  assert.equal(await page.getAttribute("#window-maximize", "aria-label"), "Eski boyuta getir");
  const prevented = (selector) => page.evaluate((s) => {
    const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    document.querySelector(s).dispatchEvent(event);
    return event.defaultPrevented;
  }, selector);
  assert.equal(await prevented(".board"), true);
  assert.equal(await prevented("#username"), false);
  await page.close();

  // Without the launcher interface the page still loads and the buttons do nothing.
  const bare = await openPage(browser, site, { fake: false });
  await bare.page.waitForFunction(() => !document.getElementById("play").disabled);
  await bare.page.click("#window-maximize");
  assert.equal(await bare.page.getAttribute("#window-maximize", "aria-label"), "Ekranı kapla");
  await bare.page.close();
});

test("a 960 × 540 window gives a 12 px root with the panels scaled", async () => {
  const { page } = await openPage(browser, site, { viewport: { width: 960, height: 540 } });
  await idle(page);
  const sizes = await page.evaluate(() => ({
    root: getComputedStyle(document.documentElement).fontSize,
    player: document.querySelector(".player").getBoundingClientRect().width,
    board: document.querySelector(".board").getBoundingClientRect().width,
    meta: getComputedStyle(document.getElementById("message")).fontSize,
  }));
  assert.deepEqual(sizes, { root: "12px", player: 252, board: 300, meta: "11px" });
  await page.close();
});

test("scene frame time (measured, not asserted)", async () => {
  const { page } = await openPage(gpu, site);
  await page.waitForFunction(() => /scene-ready|no-scene/.test(document.documentElement.className));
  const result = await page.evaluate(async () => {
    const { startScene } = await import("/scene.js");
    const canvas = document.createElement("canvas");
    canvas.style.cssText = "position:fixed;inset:0;width:100%;height:100%";
    document.body.append(canvas);
    const t0 = performance.now();
    const scene = startScene(canvas);
    if (!scene) return null;
    await scene.ready;
    const ready = performance.now() - t0;
    const gl = canvas.getContext("webgl2");
    const pixel = new Uint8Array(4);
    const frames = 20;
    const start = performance.now();
    for (let i = 0; i < frames; i++) {
      scene.pan(i % 2 ? -2.5 : 0);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }
    const renderer = gl.getExtension("WEBGL_debug_renderer_info");
    const paint = performance.getEntriesByName("first-contentful-paint")[0];
    return {
      paint: paint ? paint.startTime : NaN,
      ready,
      frame: (performance.now() - start) / frames,
      renderer: renderer ? gl.getParameter(renderer.UNMASKED_RENDERER_WEBGL) : "?",
    };
  });
  if (result) {
    console.log(`warm page start-up to first paint: ${result.paint.toFixed(1)} ms`);
    console.log(`scene prepared in ${result.ready.toFixed(1)} ms; frame ${result.frame.toFixed(1)} ms at 1280 × 720 (${result.renderer})`);
  } else {
    console.log("scene: no WebGL2 context in this browser");
  }
  await page.close();
});

// Some web views report no renderer name; the scene then learns from the
// cost of its own frames whether it can afford to loop.
function maskRenderer(fastClock) {
  const getExtension = WebGL2RenderingContext.prototype.getExtension;
  WebGL2RenderingContext.prototype.getExtension = function (name) {
    return name === "WEBGL_debug_renderer_info" ? null : getExtension.call(this, name);
  };
  if (fastClock) performance.now = () => 0;
  let frames = 0;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    frames += 1;
    return request(callback);
  };
  globalThis.__frames = () => frames;
}

test("without a renderer name, slow frames keep the scene still", async () => {
  const framesAfterReady = async (fastClock) => {
    const { page } = await openPage(gpu, site, { init: [maskRenderer, fastClock] });
    await page.waitForFunction(() => /scene-ready|no-scene/.test(document.documentElement.className), null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains("scene-ready")), true);
    const before = await page.evaluate(() => __frames());
    await page.waitForTimeout(1500);
    const frames = (await page.evaluate(() => __frames())) - before;
    await page.close();
    return frames;
  };
  // The software renderer's frames cost far more than the loop may.
  assert.equal(await framesAfterReady(false), 0);
  // The same page with frames that seem free runs its loop.
  assert.ok((await framesAfterReady(true)) > 0);
});

test("layout rules: drag regions, three-line message, whole board rows, reduced motion", async () => {
  const many = {
    ...VIEW,
    boards: { ...VIEW.boards, kd: { total: 99, top: Array.from({ length: 30 }, (_, i) => row(`Oyuncu${i}`, 1000, 4, 100 - i, 50)) } },
  };
  const { page } = await openPage(browser, site, {
    auto: { overview: { value: { ...OVERVIEW, username: "Oyuncu1" } }, stats: { value: many } },
  });
  await page.waitForFunction(() => document.querySelectorAll("#board-rows li").length === 30);

  // A press on the icon or the balance lands on its drag region; buttons take clicks.
  const target = (selector) => page.evaluate((s) => {
    const box = document.querySelector(s).getBoundingClientRect();
    const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return { id: hit.id || hit.className, drag: hit.hasAttribute("data-drag-region") };
  }, selector);
  assert.equal((await target(".brand img")).drag, true);
  assert.equal((await target("#drc")).drag, true);
  assert.equal((await target("#open-settings")).drag, false);

  // Only whole rows show; the rest wrap into the clipped second column.
  const rows = await page.evaluate(() => {
    const list = document.getElementById("board-rows").getBoundingClientRect();
    const items = [...document.querySelectorAll("#board-rows li")].map((li) => li.getBoundingClientRect());
    const visible = items.filter((r) => r.left < list.right && r.right > list.left);
    return { visible: visible.length, whole: visible.every((r) => r.top >= list.top - 0.5 && r.bottom <= list.bottom + 0.5) };
  });
  assert.ok(rows.visible > 3 && rows.visible < 30, `${rows.visible} rows visible`);
  assert.equal(rows.whole, true);

  // A long message shows three lines and keeps the whole text as its tooltip.
  await page.fill("#username", "x");
  await page.click("#play");
  await page.evaluate(() => {
    const m = document.getElementById("message");
    m.textContent = "Çok uzun bir ileti. ".repeat(30);
  });
  const lines = await page.evaluate(() => {
    const m = document.getElementById("message");
    return m.getBoundingClientRect().height / parseFloat(getComputedStyle(m).lineHeight);
  });
  assert.ok(Math.abs(lines - 3) < 0.05, `${lines} lines`);
  await page.close();

  const calm = await browser.context.newPage();
  await calm.emulateMedia({ reducedMotion: "reduce" });
  await calm.addInitScript(() => { globalThis.__QUENK__ = { invoke: async () => null, listen: async () => () => {} }; });
  await calm.goto(site.url);
  const motion = await calm.evaluate(() => ({
    sheet: getComputedStyle(document.getElementById("settings")).transitionDuration,
    block: (() => {
      const li = document.querySelector("#steps li");
      li.className = "active waiting";
      return getComputedStyle(li.firstElementChild).animationName;
    })(),
  }));
  assert.ok(/^0s(, 0s)*$/.test(motion.sheet), motion.sheet);
  assert.equal(motion.block, "none");
  await calm.close();
});
