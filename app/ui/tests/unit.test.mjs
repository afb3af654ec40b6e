// The page's pure parts: rank ladder, limits, noise, wordmark, meshes and
// the text helpers, without a browser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { RANKS, SHAPES, GOLD, GLOBAL, GUARDIAN, WHITE, OUTLINE, rankIndex, layout, shade } from "../ranks.js";
import {
  usernameProblem, megabytes, shorten, progressFigures, failureText, rankOf, limits, rate, age,
  walletFigures, emptyBoardText, ownRowText, kdOf, placeOf, PATH_LIMIT,
} from "../main.js";
import {
  noise, wordmarkAt, WORDMARK, LETTERS, FOCUS, wallTexel, sandstone, floorTexel, meshData, quad, gunQuads,
  bleed, frameOf, roundEven, skinBox, environmentQuads, paintTexture,
} from "../scene.js";
import { guns } from "../assets/guns.js";
import { fallbackView } from "../stats.js";

test("rankIndex follows the default thresholds", () => {
  for (const [mmr, index] of [[699, 0], [700, 1], [2049, 16], [2050, 17], [-5, 0], [99999, 17]]) {
    assert.equal(rankIndex(mmr), index, `mmr ${mmr}`);
  }
  assert.equal(RANKS.length, 18);
});

test("emblem layout centres the design, extra space right and below", () => {
  const grid = layout(RANKS[0].parts); // one 9 × 5 chevron
  const filled = [];
  grid.forEach((row, y) => row.forEach((m, x) => m && filled.push([x, y])));
  const xs = filled.map(([x]) => x), ys = filled.map(([, y]) => y);
  assert.deepEqual([Math.min(...xs), 15 - Math.max(...xs)], [3, 4]);
  assert.deepEqual([Math.min(...ys), 15 - Math.max(...ys)], [5, 6]);
  for (const rank of RANKS) {
    const cells = layout(rank.parts).flat().filter(Boolean).length;
    const drawn = rank.parts.reduce((n, p) => n + p.shape.join("").split("#").length - 1, 0);
    assert.ok(cells > 0 && cells <= drawn, rank.name);
  }
});

test("later parts cover earlier ones; second material shades on its own edges", () => {
  const mg2 = layout(RANKS[11].parts);
  assert.ok(mg2.flat().includes(2), "the chevrons replace shield cells");
  const colours = shade(layout(RANKS[17].parts), [GLOBAL, GOLD]);
  const flat = colours.flat();
  for (const tone of [GOLD.light, GOLD.base, GOLD.dark]) assert.ok(flat.includes(tone), `gold ${tone}`);
  assert.ok(flat.includes(GLOBAL.base));
  assert.ok(flat.includes(OUTLINE));
  // The outline stays inside the 16 × 16 cells and touches filled cells only.
  const grid = layout(RANKS[10].parts);
  const ring = shade(grid, [GUARDIAN, WHITE]);
  ring.forEach((row, y) => row.forEach((c, x) => {
    if (c === OUTLINE) {
      const near = [[1, 0], [-1, 0], [0, 1], [0, -1]].some(([dx, dy]) => grid[y + dy]?.[x + dx]);
      assert.ok(near, `outline at ${x},${y}`);
    }
  }));
  assert.equal(SHAPES.SHIELD.length, 13);
});

test("user names: length first, then characters", () => {
  const long = "Kullanıcı adı 3–16 karakter olmalı.";
  const chars = "Kullanıcı adında yalnız İngilizce harf, rakam ve alt çizgi (_) olabilir.";
  for (const [name, problem] of [
    ["ab", long], ["a".repeat(17), long], ["abc", null], ["Oyuncu_16_harfli", null],
    ["Oyuncu_16_harfış", chars], ["ab cd", chars], ["çok", chars], ["", long],
  ]) assert.equal(usernameProblem(name), problem, name);
});

test("amounts, percent and megabytes", () => {
  assert.equal(megabytes(2.5 * 1048576), "2,5");
  assert.equal(megabytes(1228.8 * 1048576), "1.229");
  assert.equal(megabytes(9.96 * 1048576), "10");
  assert.deepEqual(progressFigures(5, 0, "files"), { ratio: 0, percent: "", amount: "" });
  assert.deepEqual(progressFigures(12, 10, "files"), { ratio: 1, percent: "%100", amount: "10 / 10 dosya" });
  assert.deepEqual(progressFigures(3 * 1048576, 2 * 1048576, "bytes"), { ratio: 1, percent: "%100", amount: "3 / 2 MB" });
  assert.equal(progressFigures(1, 3, "files").percent, "%33");
});

test("failures: addresses shortened, advice by kind, detail to the log", () => {
  const error = {
    kind: "network",
    message: "Bağlantı kurulamadı: https://dl.quenk.example/meta/manifest.json?x=1.",
    detail: "Bağlantı kurulamadı: https://dl.quenk.example/meta/manifest.json?x=1. <- timed out",
  };
  const f = failureText(error);
  assert.equal(f.shown, "Bağlantı kurulamadı: dl.quenk.example. İnternet bağlantını denetleyip yeniden dene.");
  assert.equal(f.detail, error.detail);
  const input = failureText({ kind: "input", message: "Oyun zaten hazırlanıyor ya da açık.", detail: "" });
  assert.equal(input.shown, "Oyun zaten hazırlanıyor ya da açık.");
  assert.equal(input.detail, "Oyun zaten hazırlanıyor ya da açık.");
  assert.deepEqual(failureText("missing field repair"), { shown: "missing field repair", detail: "missing field repair", text: "missing field repair" });
  assert.equal(shorten("a http://h:8080/x b https://k c"), "a h:8080 b k c");
});

test("long paths are cut in the middle, at separators where they are near", () => {
  const cases = [
    ["/home/oyuncu/.local/share/.quenk/versions/26.2/26.2.jar", "/home/oyuncu/…/26.2/26.2.jar"],
    ["C:\\Users\\Oyuncu\\AppData\\Roaming\\.quenk\\versions\\26.2.json", "C:\\Users\\…\\versions\\26.2.json"],
    ["/root/.quenk/objects/ab/abcdef0123456789abcdef0123456789abcdef01", "/root/.quenk/…cdef0123456789abcdef01"],
    ["/kısa/yol/burada.txt", "/kısa/yol/burada.txt"],
    // A quoted path may hold spaces; a long word without separators stays.
    ["\"/home/Ali Veli/.local/share/.quenk/cache/pack/state.json\" bozuk", "\"/home/…/cache/pack/state.json\" bozuk"],
    ["a".repeat(50), "a".repeat(50)],
  ];
  for (const [text, short] of cases) assert.equal(shorten(text), short, text);
  for (const [text] of cases.slice(0, 3)) assert.ok([...shorten(text)].length <= PATH_LIMIT, text);
});

test("rank of a player and the thresholds in force", () => {
  const levels = limits(null);
  assert.equal(levels[17], 2050);
  assert.deepEqual(limits({ boards: { ranks: Array.from({ length: 17 }, (_, i) => i) } }), levels);
  assert.deepEqual(limits({ boards: { ranks: [...Array(17).fill(1), "x"] } }), levels);
  const own = Array.from({ length: 18 }, (_, i) => i * 100);
  assert.deepEqual(limits({ boards: { ranks: own } }), own);
  for (const [player, index] of [
    [{ placed: false, rank: 5, mmr: 1500 }, -1],
    [{ placed: true, rank: -1, mmr: 1500 }, -1],
    [{ placed: true, rank: 17, mmr: 0 }, 17],
    [{ placed: true, rank: 18, mmr: 1000 }, 4],
    [{ placed: true, rank: 2.5, mmr: 699 }, 0],
    [{ placed: true, mmr: 2100 }, 17],
  ]) assert.equal(rankOf(player, levels), index, JSON.stringify(player));
});

test("derived statistics and texts", () => {
  assert.equal(kdOf({ kills: 12, deaths: 0 }), 12);
  assert.equal(rate(0, 0), "–");
  assert.equal(rate(47, 100), "%47");
  assert.equal(rate(1, 8), "%13");
  const now = 1_000_000;
  assert.equal(age(now - 20, now), "Az önceki veri");
  assert.equal(age(now - 30, now), "1 dk önceki veri");
  assert.equal(age(now - 90 * 60, now), "2 sa önceki veri");
  assert.equal(age(now - 3 * 86400, now), "3 gün önceki veri");
  assert.equal(placeOf({ places: { kd: 4, rating: null } }, "kd"), 4);
  assert.equal(placeOf({ places: { kd: 4, rating: null } }, "rating"), null);
});

test("wallet, empty board and own row texts", () => {
  assert.deepEqual(walletFigures({ state: "ok", balance: 0, status: null }), { amount: "0", note: "", sentence: "DRCoin bakiyen" });
  assert.deepEqual(walletFigures({ state: "ok", balance: 12345, status: "FROZEN" }),
    { amount: "12.345", note: "Dondurulmuş", sentence: "DRC hesabın dondurulmuş." });
  assert.equal(walletFigures({ state: "ok", balance: null }).amount, "–");
  assert.equal(walletFigures({ state: "no_token", balance: null }).note, "Oyuna bir kez girince görünür");
  assert.equal(walletFigures(null).note, "");
  assert.equal(emptyBoardText(null, "kd"), "Yükleniyor…");
  assert.equal(emptyBoardText({ state: "off" }, "kd"), "Sıralama şu an kapalı.");
  assert.equal(emptyBoardText({ state: "live", boards: null, problem: "not_ready" }, "kd"), "Sıralama hazırlanıyor, birazdan gelir.");
  assert.equal(emptyBoardText({ state: "unreachable", boards: null, problem: "unreachable" }, "kd"), "Sıralamaya şu an ulaşılamıyor.");
  assert.equal(emptyBoardText({ state: "live", boards: {} }, "rating"), "Henüz rütbe alan yok.");
  const view = { state: "live", boards: { placementMatches: 10, minMatches: 10 } };
  const player = { played: 7, matches: 7 };
  assert.equal(ownRowText(view, { state: "found", player }, "rating"), "Rütbe sıralaması için 3 yerleştirme maçı kaldı.");
  assert.equal(ownRowText(view, { state: "found", player }, "kd"), "K/D sıralaması için 3 maç daha oyna.");
  assert.equal(ownRowText(view, { state: "missing", player: null }, "kd"), "K/D sıralaması için 10 maç daha oyna.");
  assert.equal(ownRowText({ state: "off" }, { state: "unknown", player: null }, "kd"), "Sıralama şu an kapalı.");
  assert.deepEqual(fallbackView("abc").card, { state: "unknown", player: null });
  assert.deepEqual(fallbackView(null).card, { state: "none", player: null });
});

test("noise is the fixed integer hash", () => {
  assert.ok(Math.abs(noise(0, 0, 0) - 0.227729) < 1e-6);
  assert.ok(Math.abs(noise(1, 0, 0) - 0.684257) < 1e-6);
  assert.equal(noise(-3, 7, 2), noise(-3, 7, 2));
  for (const [x, y] of [[0, 0], [-1, 5], [123456, -99999]]) {
    const v = noise(x, y, 9);
    assert.ok(v >= 0 && v < 1);
  }
});

test("the wordmark is centred on the focus column, rows 39 to 47 only", () => {
  const columns = [];
  for (let x = -200; x < 200; x++) for (let y = 0; y < 112; y++) if (wordmarkAt(x, y)) columns.push(x);
  const left = Math.min(...columns), right = Math.max(...columns);
  assert.equal(left, WORDMARK.x);
  assert.ok(Math.abs((left + right + 1) / 2 - FOCUS) <= 0.5);
  for (let y = 0; y < 112; y++) {
    const painted = [...Array(400).keys()].some((i) => wordmarkAt(i - 200, y));
    assert.equal(painted, y >= 39 && y <= 47, `row ${y}`);
  }
  // The column between the first two glyphs is bare.
  const gap = WORDMARK.x + LETTERS.Q[0].length;
  for (let y = 39; y <= 47; y++) assert.equal(wordmarkAt(gap, y), false);
  for (const glyph of Object.values(LETTERS)) {
    assert.equal(glyph.length, 9);
    assert.ok(glyph.every((row) => row.length === glyph[0].length) && [6, 7].includes(glyph[0].length));
  }
});

test("wall courses, dirt and floor joints", () => {
  const ratio = (a, b) => a.map((v, i) => v / b[i]);
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 1e-9);
  // x = 5 stays clear of the block joints in these rows.
  assert.ok(near(ratio(wallTexel(5, 11), sandstone(5, 11, 1)), [0.95 * 0.84, 0.95 * 0.84, 0.95 * 0.84]));
  assert.ok(near(ratio(wallTexel(5, 12), sandstone(5, 12, 1)), [0.95 * 1.04, 0.95 * 1.04, 0.95 * 1.04]));
  const dirt = ratio(wallTexel(5, 0), sandstone(5, 0, 1))[0] / 0.95;
  assert.ok(dirt >= 0.86 && dirt <= 0.9);
  assert.deepEqual(wallTexel(40, 80), wallTexel(40, 80));
  // Vertical joints: x = 0 in even tile rows, x = 8 in odd ones (8 to the left).
  const joint = (x, y) => floorTexel(x, y)[0] < floorTexel(x + 3, y)[0] * 0.85;
  assert.ok(joint(16, 5) && !joint(8, 5));
  assert.ok(joint(8, 21) && !joint(16, 21));
  const wall = paintTexture(256, 112, wallTexel);
  assert.equal(wall.data.length, 256 * 112 * 4);
  assert.equal(wall.data[3], 255);
});

test("meshes: 4 vertices and 6 indices per quad, normal from the first three corners", () => {
  const q = quad([0, 0, 0], [1, 0, 0], [1, 1, 0], [5, 5, 9], [2, 3, 4, 5]);
  const { vertices, indices } = meshData([q, q]);
  assert.equal(vertices.length, 2 * 4 * 12);
  assert.deepEqual([...indices], [0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7]);
  assert.deepEqual([...vertices.slice(3, 6)], [0, 0, 1]);
  assert.deepEqual([...vertices.slice(8, 12)], [2.5, 3.5, 5.5, 7.5]);
  for (const [name, gun] of Object.entries(guns)) {
    assert.equal(gun.quads.length % 20, 0, name);
    const quads = gunQuads(gun);
    const data = meshData(quads);
    assert.equal(data.vertices.length / 12, quads.length * 4, name);
    assert.equal(data.indices.length, quads.length * 6, name);
  }
  assert.equal(skinBox([-4, 0, -4], [8, 8, 8], [0, 0], 0.5).length, 6);
  const { wall, floor } = environmentQuads();
  assert.deepEqual(wall[0][0].t, [0, 0]);
  assert.deepEqual(floor[0][2].t, [256, 100]);
});

test("edge bleeding", () => {
  // 3 × 1: opaque red (alpha 128), transparent, opaque blue (alpha 255).
  const px = { width: 3, height: 1, data: new Uint8ClampedArray([255, 0, 0, 128, 9, 9, 9, 127, 0, 0, 255, 255]) };
  bleed(px);
  assert.deepEqual([...px.data], [255, 0, 0, 255, 128, 0, 128, 0, 0, 0, 255, 255]);
  const lone = { width: 1, height: 1, data: new Uint8ClampedArray([7, 8, 9, 10]) };
  assert.deepEqual([...bleed(lone).data], [7, 8, 9, 0]);
  // A texel made transparent never feeds its neighbour's mean.
  const row = { width: 3, height: 1, data: new Uint8ClampedArray([0, 0, 0, 0, 50, 50, 50, 10, 200, 100, 0, 255]) };
  bleed(row);
  assert.deepEqual([...row.data.slice(0, 4)], [0, 0, 0, 0]);
  assert.deepEqual([...row.data.slice(4, 8)], [200, 100, 0, 0]);
  assert.equal(roundEven(2.5), 2);
  assert.equal(roundEven(3.5), 4);
});

test("framing at the reference size", () => {
  const f = frameOf(1280, 720, 16, 0);
  assert.equal(f.unit, 11);
  assert.equal(f.originBottom, 104);
  assert.equal(f.originX + FOCUS * f.unit, 608);
  assert.equal(frameOf(1280, 720, NaN, 0).root, 16);
});
