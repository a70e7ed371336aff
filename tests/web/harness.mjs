// What the browser tests share: the page served on the loopback address, Debian's chromium
// driven by puppeteer-core, and the runner's commands sent to the page.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const root = path.resolve(import.meta.dirname, "../..");
export const webDir = process.env.GF_WEB_DIR || path.join(root, "build/web");
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// python3's static server on a port the system picks; resolves to its base address.
export function serve() {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1"],
    { cwd: webDir, stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve, reject) => {
    let seen = "";
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
    server.on("exit", () => reject(new Error("the static server did not start: " + seen)));
  });
}

export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), "glimmerfort-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.GF_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader", "--no-first-run", "--no-default-browser-check"],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Every console message and page error of `page`, kept for a test to look at.
export function watchConsole(page) {
  const messages = [];
  page.on("console", (m) => messages.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => messages.push(`pageerror: ${e.message}`));
  return messages;
}

// `beforeLoad(page)` runs before the address is opened (to emulate what the page reads at start).
export async function openGame(context, base, { query = "automation&seed=7", viewport = phone, beforeLoad } = {}) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  if (beforeLoad) await beforeLoad(page);
  const messages = watchConsole(page);
  await page.goto(base + "?" + query);
  await page.waitForFunction(() => window.glimmerfort);
  await page.evaluate(() => window.glimmerfort.ready);
  return { page, messages };
}

// Sends one command (an object or a line) and returns the answer object.
export function command(page, line) {
  const text = typeof line === "string" ? line : JSON.stringify(line);
  return page.evaluate((l) => window.glimmerfort.command(l), text);
}

export async function state(page) {
  const answer = await command(page, { do: "state" });
  if (!answer.ok) throw new Error("state failed: " + JSON.stringify(answer));
  return answer.state;
}

// Runs the native runner over `lines` with `seed` on a fresh data directory; its answers.
export async function runNative(binary, lines, seed) {
  const dataDir = mkdtempSync(path.join(tmpdir(), "glimmerfort-native-"));
  try {
    const child = spawn(binary, ["--headless", "--script", "-", "--data-dir", dataDir + "/game",
      "--seed", String(seed)], { stdio: ["pipe", "pipe", "inherit"] });
    child.stdin.end(lines.join("\n") + "\n");
    let out = "";
    child.stdout.on("data", (d) => { out += d; });
    await once(child, "close");
    return out.split("\n").filter((l) => l).map((l) => JSON.parse(l));
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
}
