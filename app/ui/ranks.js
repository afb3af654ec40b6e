// The 18 competitive ranks and their emblems, drawn as 16 × 16 pixel icons
// on a canvas at run time, in the manner of inventory item icons.

const group = (text, light, base, dark) => ({ text, light, base, dark });

export const SILVER = group("#cfd6e1", "#f2f5fa", "#b3bcc9", "#6d7686");
export const SILVER_ELITE = group("#eef2f8", "#ffffff", "#d5dce8", "#8792a6");
export const NOVA = group("#f7cf4a", "#ffec9a", "#f4bf2a", "#b0760a");
export const NOVA_MASTER = group("#ffac33", "#ffd98a", "#ff9f1a", "#ad5a00");
export const GUARDIAN = group("#63dcef", "#b4f6ff", "#3ec6dc", "#157388");
export const DISTINGUISHED = group("#7fa4ff", "#b5ccff", "#4f7ff0", "#2742a8");
export const EAGLE_TIER = group("#d38cff", "#f0c2ff", "#c06cf0", "#7430a8");
export const SUPREME = group("#a983ff", "#cfb3ff", "#8a4be8", "#4b1f9c");
export const GLOBAL = group("#ff7566", "#ffb8a6", "#f0483a", "#9a1c16");
export const GOLD = group(null, "#ffec9a", "#f4bf2a", "#b0760a");
export const WHITE = group(null, "#ffffff", "#e9f7fb", "#a9c6cf");

export const OUTLINE = "#17110a";
export const GRID = 16;
const CELL = 8;

const times = (row, n) => Array(n).fill(row);

export const SHAPES = {
  CHEVRON: ["....#....", "...###...", "..##.##..", ".##...##.", "##.....##"],
  CHEVRON_SMALL: ["...#...", "..###..", ".##.##.", "##...##"],
  STAR: ["....#....", "....#....", "...###...", "#########", ".#######.", "..#####..", "..#####..", ".###.###.", ".#.....#."],
  STAR_SMALL: ["...#...", "...#...", "#######", ".#####.", "..###..", ".##.##.", ".#...#."],
  STAR_TINY: ["..#..", "#####", ".###.", ".#.#."],
  PIP: [".#.", "###", ".#."],
  WREATH: ["#...........#", "#...........#", "##.........##", ".##.......##.", "..###...###..", "....#####...."],
  SHIELD: [...times("###########", 7), ".#########.", ".#########.", "..#######..", "...#####...", "....###....", ".....#....."],
  EAGLE: ["##....#....##", "###..###..###", "####.###.####", ".###########.", "..#########..", "...#######...", "....#####....", ".....###.....", "......#......"],
  GEM: ["..#####..", ".#######.", "#########", ".#######.", "..#####..", "...###...", "....#...."],
  GLOBE: ["...#####...", ".#########.", ".#########.", ...times("###########", 5), ".#########.", ".#########.", "...#####..."],
  GLOBE_LINES: [".....#.....", "....#.#....", "...#...#...", "...#...#...", "...#...#...", "###########", "...#...#...", "...#...#...", "...#...#...", "....#.#....", ".....#....."],
  COIN_MARK: ["####.", "#...#", "#...#", "#...#", "####."],
  UNKNOWN: [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
};
const S = SHAPES;

const part = (shape, material, x, y) => ({ shape, material, x, y });
const stack = (shape, count, pitch) =>
  Array.from({ length: count }, (_, i) => part(shape, 0, 0, i * pitch));
const pips = (count) =>
  Array.from({ length: count }, (_, i) => part(S.PIP, 0, 6 - 2 * count + 4 * i, 10));

const rank = (name, short, mmr, tier, accent, parts) => ({ name, short, mmr, tier, accent, parts });

export const RANKS = [
  rank("Silver I", "S1", 0, SILVER, null, stack(S.CHEVRON, 1, 3)),
  rank("Silver II", "S2", 700, SILVER, null, stack(S.CHEVRON, 2, 3)),
  rank("Silver III", "S3", 800, SILVER, null, stack(S.CHEVRON, 3, 3)),
  rank("Silver IV", "S4", 880, SILVER, null, stack(S.CHEVRON, 4, 3)),
  rank("Silver Elite", "SE", 950, SILVER_ELITE, null, [part(S.STAR, 0, 0, 0)]),
  rank("Silver Elite Master", "SEM", 1010, SILVER_ELITE, SILVER, [part(S.STAR, 0, 2, 0), part(S.WREATH, 1, 0, 6)]),
  rank("Gold Nova I", "GN1", 1070, NOVA, null, [part(S.STAR, 0, 1, 0), ...pips(1)]),
  rank("Gold Nova II", "GN2", 1130, NOVA, null, [part(S.STAR, 0, 1, 0), ...pips(2)]),
  rank("Gold Nova III", "GN3", 1190, NOVA, null, [part(S.STAR, 0, 1, 0), ...pips(3)]),
  rank("Gold Nova Master", "GNM", 1250, NOVA_MASTER, NOVA, [part(S.STAR, 0, 2, 0), part(S.WREATH, 1, 0, 6)]),
  rank("Master Guardian I", "MG1", 1320, GUARDIAN, WHITE, [part(S.SHIELD, 0, 0, 0), part(S.CHEVRON_SMALL, 1, 2, 3)]),
  rank("Master Guardian II", "MG2", 1400, GUARDIAN, WHITE,
    [part(S.SHIELD, 0, 0, 0), part(S.CHEVRON_SMALL, 1, 2, 2), part(S.CHEVRON_SMALL, 1, 2, 5)]),
  rank("Master Guardian Elite", "MGE", 1480, DISTINGUISHED, GOLD, [part(S.SHIELD, 0, 0, 0), part(S.STAR_SMALL, 1, 2, 2)]),
  rank("Distinguished Master Guardian", "DMG", 1570, DISTINGUISHED, GOLD,
    [part(S.SHIELD, 0, 1, 0), part(S.STAR_SMALL, 1, 3, 2), part(S.WREATH, 1, 0, 8)]),
  rank("Legendary Eagle", "LE", 1670, EAGLE_TIER, null, [part(S.EAGLE, 0, 0, 0)]),
  rank("Legendary Eagle Master", "LEM", 1780, EAGLE_TIER, GOLD, [part(S.STAR_TINY, 1, 4, 0), part(S.EAGLE, 0, 0, 5)]),
  rank("Supreme Master First Class", "SMFC", 1900, SUPREME, GOLD, [part(S.GEM, 0, 2, 0), part(S.WREATH, 1, 0, 5)]),
  rank("The Global Elite", "GE", 2050, GLOBAL, GOLD,
    [part(S.GLOBE, 0, 1, 0), part(S.GLOBE_LINES, 1, 1, 0), part(S.WREATH, 1, 0, 8)]),
];

// The name for a place where it may wrap: a closing numeral stays on the
// line of the word before it.
export function wrappedName(name) {
  return name.replace(/ (?=[IVX]+$)/, "\u00a0");
}

// Highest rank whose default threshold the value reaches; 0 below all.
export function rankIndex(mmr) {
  let index = 0;
  for (let i = 0; i < RANKS.length; i++) if (RANKS[i].mmr <= mmr) index = i;
  return index;
}

// Lays a part list out on the 16 × 16 grid, centred on its bounding box.
// Cells hold 0 (empty), 1 (main material) or 2 (second material); a later
// part's cell replaces an earlier one.
export function layout(parts) {
  const cells = [];
  for (const p of parts) {
    p.shape.forEach((row, r) => {
      for (let c = 0; c < row.length; c++) {
        if (row[c] === "#") cells.push([p.x + c, p.y + r, p.material + 1]);
      }
    });
  }
  const grid = Array.from({ length: GRID }, () => new Array(GRID).fill(0));
  if (!cells.length) return grid;
  const xs = cells.map((c) => c[0]);
  const ys = cells.map((c) => c[1]);
  const minX = Math.min(...xs), minY = Math.min(...ys);
  const width = Math.max(...xs) - minX + 1, height = Math.max(...ys) - minY + 1;
  const dx = Math.floor((GRID - width) / 2) - minX;
  const dy = Math.floor((GRID - height) / 2) - minY;
  for (const [x, y, m] of cells) {
    const gx = x + dx, gy = y + dy;
    if (gx >= 0 && gx < GRID && gy >= 0 && gy < GRID) grid[gy][gx] = m;
  }
  return grid;
}

// The colour of every cell of a laid-out grid: null for transparent.
export function shade(grid, materials, outline = true) {
  const at = (x, y) => (x < 0 || y < 0 || x >= GRID || y >= GRID ? 0 : grid[y][x]);
  const out = [];
  for (let y = 0; y < GRID; y++) {
    const row = [];
    for (let x = 0; x < GRID; x++) {
      const m = grid[y][x];
      if (m === 0) {
        const touches = at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1);
        row.push(outline && touches ? OUTLINE : null);
        continue;
      }
      // A main cell is shaded on the shape's outer edge only; a second-
      // material cell on every edge where the second material ends.
      const open = (nx, ny) => {
        const n = at(nx, ny);
        return (m === 1 ? n === 0 : n !== 2) ? 1 : 0;
      };
      const lift = open(x, y - 1) + open(x - 1, y) - open(x, y + 1) - open(x + 1, y);
      const tones = materials[m - 1];
      row.push(lift > 0 ? tones.light : lift < 0 ? tones.dark : tones.base);
    }
    out.push(row);
  }
  return out;
}

function hexRgb(code) {
  return [1, 3, 5].map((i) => parseInt(code.slice(i, i + 2), 16));
}

function paint(parts, materials, outline = true) {
  const colours = shade(layout(parts), materials, outline);
  const size = GRID * CELL;
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = size;
  // A canvas kept in memory encodes at once; a GPU one would be read back.
  const ctx = canvas.getContext("2d", { willReadFrequently: true });
  const image = ctx.createImageData(size, size);
  colours.forEach((row, y) =>
    row.forEach((colour, x) => {
      if (!colour) return;
      const [r, g, b] = hexRgb(colour);
      for (let py = y * CELL; py < (y + 1) * CELL; py++) {
        for (let px = x * CELL; px < (x + 1) * CELL; px++) {
          const o = (py * size + px) * 4;
          image.data[o] = r;
          image.data[o + 1] = g;
          image.data[o + 2] = b;
          image.data[o + 3] = 255;
        }
      }
    }));
  ctx.putImageData(image, 0, 0);
  return canvas.toDataURL("image/png");
}

const flat = (colour) => group(null, colour, colour, colour);
const cache = new Map();

function cached(key, draw) {
  if (!cache.has(key)) cache.set(key, draw());
  return cache.get(key);
}

export function emblem(index) {
  const r = Number.isInteger(index) ? RANKS[index] : undefined;
  if (!r) return cached("unknown", () => paint([part(S.UNKNOWN, 0, 0, 0)], [flat("#8f887b"), flat("#8f887b")], false));
  return cached(index, () => paint(r.parts, [r.tier, r.accent ?? r.tier]));
}

export function coin() {
  return cached("coin", () => paint([part(S.GLOBE, 0, 0, 0), part(S.COIN_MARK, 1, 3, 3)], [GOLD, flat("#8a5a05")]));
}
