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
const page = await browser.context.newPage({});
await page.close();
const context = browser.context;
const capture = await context.browser()?.newContext?.({ viewport: { width: 1680, height: 960 }, deviceScaleFactor: 2 });
const target = capture ? await capture.newPage() : await context.newPage();
if (!capture) await target.setViewportSize({ width: 1680, height: 960 });
await target.addInitScript(() => {
  globalThis.__QUENK__ = {
    invoke: () => new Promise(() => {}),
    listen: () => Promise.resolve(() => {}),
  };
});
await target.goto(site.url);
await target.addStyleTag({ content: ".bar, .player, .board, .sheet { display: none !important; } html { font-size: 16px !important; }" });
await target.waitForFunction(() => document.documentElement.classList.contains("scene-ready"));
await target.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const dir = await mkdtemp(path.join(tmpdir(), "quenk-still-"));
const png = path.join(dir, "sahne.png");
await target.screenshot({ path: png });
execFileSync("convert", [png, "-resize", "3360x1920!", "-interlace", "Plane", "-quality", "84", "-strip", path.join(UI_DIR, "assets/sahne.jpg")]);
await rm(dir, { recursive: true, force: true });
await browser.close();
await site.close();
