// The page's speed in Debian's headless chromium on SwiftShader at a phone's size (390x844, ratio
// 3): the time from navigation to the first frame, the frame times at home, in early play and
// in busy late play (the page's own animation frames), the canvas's size after each, and what the page downloads,
// compressed.
//   node bench/web_bench.mjs [DENSITY] [canvas=N]   (after cmake --build --preset web)
// DENSITY is the 3D scene's pixels per CSS pixel (the page's ?density), canvas=N fixes the
// canvas's (?canvas); each is the page's own if left out. GF_WEB_DIR names another build.
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { launch, phone, serve, webDir } from "../tests/web/harness.mjs";

const server = await serve();
const chromium = await launch();
const context = await chromium.browser.createBrowserContext();
const page = await context.newPage();
await page.setViewport(phone);
// A bare number is the scene's density, as before the canvas had one of its own.
const options = process.argv.slice(2).map((a) => (/^[\d.]+$/.test(a) ? "density=" + a : a));
await page.goto(server.url + "?" + ["seed=1", ...options].join("&"));
await page.waitForFunction(() => window.glimmerfort);
const firstFrameMs = await page.evaluate(() => window.glimmerfort.ready.then(() => performance.now()));
const wholePictureMs = await page.evaluate(() => window.glimmerfort.whole);

// Frame intervals of the page's animation frames over `ms`.
const frameTimes = (ms, on = page) => on.evaluate((ms) => new Promise((resolve) => {
  const times = [];
  let last = performance.now();
  const end = last + ms;
  const step = (now) => {
    times.push(now - last);
    last = now;
    if (now < end) requestAnimationFrame(step); else resolve(times);
  };
  requestAnimationFrame(step);
}), ms);
const summary = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p99 ${at(0.99).toFixed(1)} ms over ${sorted.length} frames`;
};

const canvasSize = () => page.$eval("#canvas", (c) => `${c.width}x${c.height}`);
await new Promise((r) => setTimeout(r, 1000));
const home = await frameTimes(4000);
const homeCanvas = await canvasSize();
// PLAY is in the lower middle of the home screen at this size.
const cdp = await page.createCDPSession();
await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 195, y: 606 }] });
await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
// The first seconds after the tap: the sound starts, its clips are made, the game begins.
const afterTap = await frameTimes(3000);
await new Promise((r) => setTimeout(r, 5000));
const play = await frameTimes(4000);
const playCanvas = await canvasSize();

// Busy late play: the desktop's late-game scene (wave 61, the volley skills at their tops) set
// up by the automation contract on a page of its own, then played on at the page's own frames.
await page.close();  // a page left open would go on drawing beside it
const busyPage = await (await chromium.browser.createBrowserContext()).newPage();
await busyPage.setViewport(phone);
await busyPage.goto(server.url + "?" + ["automation", "seed=1", ...options].join("&"));
await busyPage.waitForFunction(() => window.glimmerfort);
const lateGame = readFileSync(new URL("scenes/late-game.jsonl", import.meta.url), "utf8");
for (const line of lateGame.split("\n").filter((l) => l.trim())) {
  const answer = await busyPage.evaluate((l) => window.glimmerfort.command(l), line);
  if (!answer || answer.ok === false) throw new Error(`late-game scene: ${line}: ${JSON.stringify(answer)}`);
}
await busyPage.evaluate(() => window.glimmerfort.play());
await new Promise((r) => setTimeout(r, 1000));
const busy = await frameTimes(4000, busyPage);
const busyCanvas = await busyPage.$eval("#canvas", (c) => `${c.width}x${c.height}`);

let compressed = 0;
for (const file of readdirSync(webDir))
  compressed += gzipSync(readFileSync(path.join(webDir, file)), { level: 9 }).length;

console.log(`first frame: ${firstFrameMs.toFixed(0)} ms after navigation, the whole picture at ${wholePictureMs.toFixed(0)} ms`);
console.log(`home: ${summary(home)}, canvas ${homeCanvas}`);
console.log(`the 3 s after the tap on PLAY: ${summary(afterTap)}, longest ${Math.max(...afterTap).toFixed(1)} ms`);
console.log(`play: ${summary(play)}, canvas ${playCanvas}`);
console.log(`busy late play: ${summary(busy)}, canvas ${busyCanvas}`);
console.log(`download: ${(compressed / 1e6).toFixed(2)} MB compressed (gzip -9, all of build/web)`);
await chromium.close();
server.stop();
