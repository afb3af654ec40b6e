// Serves the page directory over loopback HTTP with the launcher's security
// policy and drives Debian's chromium through playwright-core, with a fake
// launcher interface put on the page before any of its scripts run.

import { createServer } from "node:http";
import { readFile, mkdir, mkdtemp, rm } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const UI_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const OUT_DIR = path.resolve(process.env.QUENK_BINARY_DIR ?? path.join(UI_DIR, "../../build/debug"), "ui-screenshots");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".woff2": "font/woff2",
};

// The same directives the launcher sends with the page.
export const POLICY = "default-src 'self'; connect-src ipc:; img-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'self'";

export async function serve() {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, "") || "index.html";
    const file = path.resolve(UI_DIR, rel);
    if (!file.startsWith(UI_DIR + path.sep) || rel.startsWith("tests") || rel.startsWith("node_modules")) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      const headers = { "content-type": TYPES[path.extname(file)] ?? "application/octet-stream" };
      if (file.endsWith(".html")) headers["content-security-policy"] = POLICY;
      res.writeHead(200, headers).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

function chromiumPath() {
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

// webgl: false starts the browser without WebGL, which the controller's
// tests do not need and which costs seconds per page on a software renderer.
export async function launch({ webgl = true } = {}) {
  const userDataDir = await mkdtemp(path.join(tmpdir(), "quenk-ui-"));
  const args = [
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  if (webgl) args.push("--use-angle=swiftshader", "--enable-unsafe-swiftshader");
  else args.push("--disable-3d-apis");
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: { width: 1280, height: 720 },
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}

// The fake launcher interface. `auto` answers commands at once
// ({ value } or { error }); other calls wait for __fake.settle().
function installFake(auto) {
  const fake = {
    calls: [],
    pending: {},
    listeners: {},
    ops: [],
    maximized: false,
    auto,
    settle(command, outcome) {
      const call = fake.pending[command].shift();
      if ("error" in outcome) call.reject(outcome.error);
      else call.resolve(outcome.value);
    },
    emit(name, payload) {
      for (const handler of fake.listeners[name] ?? []) handler(payload);
    },
  };
  globalThis.__fake = fake;
  globalThis.__QUENK__ = {
    invoke(command, args) {
      fake.calls.push({ command, args });
      const answer = fake.auto[command];
      if (answer) return "error" in answer ? Promise.reject(answer.error) : Promise.resolve(answer.value);
      return new Promise((resolve, reject) => (fake.pending[command] ??= []).push({ resolve, reject, args }));
    },
    listen(name, handler) {
      (fake.listeners[name] ??= []).push(handler);
      return Promise.resolve(() => {});
    },
    window: {
      minimize: async () => fake.ops.push("minimize"),
      toggleMaximize: async () => {
        fake.ops.push("toggleMaximize");
        fake.maximized = !fake.maximized;
      },
      close: async () => fake.ops.push("close"),
      isMaximized: async () => fake.maximized,
    },
  };
}

export const OVERVIEW = {
  launcher_version: "0.2.1",
  server_name: "QUENK",
  server_address: "oyna.quenk.example",
  minecraft: "26.2",
  username: null,
  autoplay: null,
};

// `init` is a further script ([function, argument]) run before the page's own.
export async function openPage(browser, site, { auto = {}, fake = true, viewport, init } = {}) {
  const page = await browser.context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  if (init) await page.addInitScript(...init);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (msg) => {
    if (msg.type() === "error") errors.push(msg.text());
  });
  if (fake) {
    const answers = { update_launcher: { value: false }, overview: { value: OVERVIEW }, ...auto };
    await page.addInitScript(installFake, answers);
  }
  await page.goto(site.url);
  return { page, errors };
}

export async function screenshot(page, name) {
  await mkdir(OUT_DIR, { recursive: true });
  const file = path.join(OUT_DIR, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
