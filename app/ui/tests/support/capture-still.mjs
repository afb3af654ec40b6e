// Captures the still picture assets/sahne.jpg from the live scene: a
// 1680 × 960 window at a 16 px root and a device pixel ratio of 2, panels
// hidden, no pan. Run by hand after the scene's look changes:
//   node tests/support/capture-still.mjs
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { serve, launch, UI_DIR } from "./browser.mjs";

const site = await serve();
const browser = await launch();
// A 1680 × 960 window at twice the pixel density is the same frame as a
// 3360 × 1920 one at a 32 px root: every length of the framing scales with
// the root font size.
const target = await browser.context.newPage();
await target.setViewportSize({ width: 3360, height: 1920 });
await target.addInitScript(() => {
  globalThis.__QUENK__ = {
    invoke: () => new Promise(() => {}),
    listen: () => Promise.resolve(() => {}),
  };
});
await target.goto(site.url);
await target.addStyleTag({ content: ".bar, .player, .board, .sheet { display: none !important; } html { font-size: 32px !important; }" });
await target.waitForFunction(() => document.documentElement.classList.contains("scene-ready"));
await target.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const dir = await mkdtemp(path.join(tmpdir(), "quenk-still-"));
const png = path.join(dir, "sahne.png");
await target.screenshot({ path: png });
execFileSync("convert", [png, "-interlace", "Plane", "-quality", "84", "-strip", path.join(UI_DIR, "assets/sahne.jpg")]);
await rm(dir, { recursive: true, force: true });
await browser.close();
await site.close();
