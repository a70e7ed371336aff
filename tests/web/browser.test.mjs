// The browser build in Debian's headless chromium at a phone's size: the runner's commands in the
// page answer as the native runner does, a whole game is kept across reloads, a reload in the
// middle of saving loses nothing, the tab's visibility is the app's background, and a second tab
// stays out of the first one's way.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { command, launch, openGame, phone, root, runNative, serve, state, watchConsole } from "./harness.mjs";
import { decodePng, pictureStats, shareOfRows } from "./png.mjs";

const nativeBinary = process.env.GF_BINARY || path.join(root, "build/release/glimmerfort");
let server;
let chromium;

before(async () => {
  server = await serve();
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  server?.stop();
});

const visible = (s, name) => s.visible.includes(name);

// The console's errors and warnings. One is the browser's own notice about SDL2's Web Audio
// output (Debian's SDL 2.26 plays through a ScriptProcessorNode, which Chromium calls
// deprecated); it appears once the first touch starts the sound, and says nothing of the game.
const consoleTrouble = (messages) => messages.filter((m) =>
  /^(error|warn|pageerror)/.test(m) && !/ScriptProcessorNode is deprecated/.test(m));

// Plays one game from home to its end through the runner's commands, as a player who never aims
// would: the first card of every skill choice taken, one continue through an advertisement.
// Returns every line sent and every answer, and what was seen on the way.
async function playOneGame(page) {
  const lines = [];
  const answers = [];
  const send = async (c) => {
    const line = JSON.stringify(c);
    lines.push(line);
    const answer = await command(page, line);
    answers.push(answer);
    return answer;
  };
  const seen = { skillsPicked: 0, continued: false, gameOver: false };
  await send({ do: "press", control: "PlayButton" });
  for (let step = 0; step < 400 && !seen.gameOver; ++step) {
    await send({ do: "advance", seconds: 3 });
    const s = (await send({ do: "state" })).state;
    if (visible(s, "RestartButton")) {
      if (!seen.continued && visible(s, "ContinueButton")) {
        assert.equal((await send({ do: "press", control: "ContinueButton" })).ok, true);
        seen.continued = true;
      } else {
        seen.gameOver = true;
        seen.best = s.record.BestScore;
        seen.plays = s.record.numPlayCount;
      }
    } else if (visible(s, "NoThanksButton")) {
      await send({ do: "press", control: "NoThanksButton" });
    } else if (visible(s, "SkillPanel") && visible(s, "SkillCard0")) {
      if ((await send({ do: "press", control: "SkillCard0" })).ok) seen.skillsPicked++;
    }
  }
  return { lines, answers, seen };
}

// The answers with every zero's sign dropped: the browser's arithmetic may make a +0 where the
// desktop's makes a -0 (the same direction, printed "0.0" or "-0.0").
const withoutZeroSigns = (value) => JSON.parse(JSON.stringify(value, (k, v) => (v === 0 ? 0 : v)));

// A page's answer as the headless runner gives it: without what only a drawing front end adds,
// the controls' rectangles on the screen and the front end's own log lines (its renderer, its
// sound), as a desktop window run by a script adds them too.
const asHeadless = (answer) => withoutZeroSigns(JSON.parse(JSON.stringify(answer, (k, v) => {
  if (k === "screen") return undefined;
  if (k === "log" && Array.isArray(v)) return v.filter((l) => !/^(front end|sound): /.test(l.text));
  return v;
})));

describe("a scripted game in the page", () => {
  let page;
  let messages;
  let game;

  before(async () => {
    const context = await chromium.browser.createBrowserContext();
    ({ page, messages } = await openGame(context, server.url));
    game = await playOneGame(page);
  });

  test("reaches a game over through a continue and skill choices", () => {
    assert.ok(game.seen.continued, "the game was continued through the advertisement");
    assert.ok(game.seen.skillsPicked >= 1, "at least one skill was picked");
    assert.ok(game.seen.gameOver, "the game ended");
  });

  test("answers every command exactly as the native runner", { skip: !existsSync(nativeBinary) && "no native build" }, async () => {
    const native = await runNative(nativeBinary, game.lines, 7);
    assert.equal(native.length, game.answers.length);
    for (let i = 0; i < native.length; ++i)
      assert.deepEqual(asHeadless(game.answers[i]), withoutZeroSigns(native[i]),
        `answer ${i} to ${game.lines[i]}`);
  });

  // The browser calls every WebGL "WebKit WebGL": the driver's own name must still tell a
  // software renderer, which pays for every multisampled pixel.
  test("draws without multisampling on the browser's software renderer", () => {
    const lines = game.answers.flatMap((a) => a.state?.log ?? []).map((l) => l.text);
    assert.ok(lines.some((t) => /SwiftShader.*a software renderer: drawing without multisampling/.test(t)),
      lines.filter((t) => t.startsWith("front end:")).join("\n"));
  });

  test("writes no console error or warning", () => {
    assert.deepEqual(consoleTrouble(messages), []);
  });

  test("keeps the record across a reload", async () => {
    await command(page, { do: "press", control: "HomeButton" });
    await command(page, { do: "frames", n: 2 });
    await page.reload();
    await page.evaluate(() => window.glimmerfort.ready);
    const s = await state(page);
    assert.equal(s.record.BestScore, game.seen.best);
    assert.equal(s.record.numPlayCount, game.seen.plays);
  });

  test("a second tab says the game is open elsewhere and does not start", async () => {
    const second = await page.browserContext().newPage();
    await second.goto(server.url + "?automation");
    await second.waitForFunction(() => document.getElementById("message").style.display === "flex");
    const text = await second.$eval("#message", (m) => m.textContent);
    assert.match(text, /already open in another tab/);
    const started = await second.evaluate(() =>
      Promise.race([window.glimmerfort.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 500))]));
    assert.equal(started, false);
    await second.close();
  });
});

// Fingers on the screen through the browser's own touch input, at CSS pixels: each point is
// [x, y] or [x, y, finger]. A start or a move lists every finger down after it (one not down
// before has come down); an end lists the fingers that lift, and an empty one lifts them all.
// One session a page: the browser follows a touch from its start to its end within one.
const touchSessions = new WeakMap();
async function touch(page, type, points) {
  if (!touchSessions.has(page)) touchSessions.set(page, await page.createCDPSession());
  await touchSessions.get(page).send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map(([x, y, id = 1]) => ({ x, y, radiusX: 4, radiusY: 4, force: 1, id })),
  });
}

const centre = ([x, y, w, h]) => [x + w / 2, y + h / 2];
const aimAngle = async (page) => (await state(page)).aim.angle;

// A finger down low on the screen, in the middle, and dragged through `xs`, two frames a move,
// and left down; the aim then.
async function dragAim(page, finger, xs, y = 650) {
  await touch(page, "touchStart", [[195, y, finger]]);
  await command(page, { do: "frames", n: 2 });
  for (const x of xs) {
    await touch(page, "touchMove", [[x, y, finger]]);
    await command(page, { do: "frames", n: 2 });
  }
  return aimAngle(page);
}

// Plays a game begun on to the moment the joystick is up (the first skill choice comes before
// it); the state then.
async function playOnToJoystick(page) {
  let s = await state(page);
  for (let i = 0; i < 20 && !(visible(s, "Joystick") && !s.game.skillPannelOnCheck); ++i) {
    if (s.game.skillPannelOnCheck && visible(s, "SkillCard0"))
      await command(page, { do: "press", control: "SkillCard0" });
    await command(page, { do: "frames", n: 60 });
    s = await state(page);
  }
  assert.ok(visible(s, "Joystick"), "the joystick is up");
  return s;
}

describe("touch at a phone's size", () => {
  test("a tap on PLAY where the state says it is starts a game, and a drag turns the aim", async () => {
    const context = await chromium.browser.createBrowserContext();
    const { page, messages } = await openGame(context, server.url);
    const home = await state(page);
    const play = home.ui.PlayButton.screen;
    assert.ok(play, "PLAY has its rectangle on the screen");
    const [px, py] = centre(play);
    assert.ok(px > 0 && px < 390 && py > 0 && py < 844, `PLAY at ${play} is on the screen`);
    await touch(page, "touchStart", [[px, py]]);
    await command(page, { do: "frames", n: 1 });
    await touch(page, "touchEnd", []);
    await command(page, { do: "frames", n: 30 });
    const playing = await state(page);
    assert.equal(home.record.isGamePlaying, false);
    assert.equal(playing.record.isGamePlaying, true, "the tap started a game");
    // A browser lets a page sound only after a touch: the sound opens at the first one.
    const soundOpened = (s) => s.log.some((l) => l.text.startsWith("sound: playing through"));
    assert.equal(soundOpened(home), false, "no sound before the first touch");
    assert.equal(soundOpened(playing), true, "the first touch opened the sound");

    // Play on to the joystick, then drag a finger across the lower screen.
    const before = (await playOnToJoystick(page)).aim.angle;
    const turned = await dragAim(page, 1, [215, 245, 275, 300]);
    await touch(page, "touchEnd", []);
    assert.notEqual(turned, before, `the drag turned the aim (${before} -> ${turned})`);
    assert.deepEqual(consoleTrouble(messages), []);
    await context.close();
  });
});

async function playToJoystick(page) {
  await command(page, { do: "press", control: "PlayButton" });
  return playOnToJoystick(page);
}

// How far the aim turned from `a` to `b`, in degrees, the short way round.
const turn = (a, b) => ((b - a + 540) % 360) - 180;
// A few frames, each after a little real time: the keys and the pad turn the aim by the real
// time between frames, as a player holding them sees it.
async function heldFrames(page, times) {
  for (let i = 0; i < times; ++i) {
    await new Promise((r) => setTimeout(r, 40));
    await command(page, { do: "frames", n: 1 });
  }
}

describe("several fingers, the keyboard and a gamepad", () => {
  test("a second finger neither jumps the aim nor takes it when the first lifts", async () => {
    const context = await chromium.browser.createBrowserContext();
    const { page, messages } = await openGame(context, server.url);
    const start = (await playToJoystick(page)).aim.angle;
    const frames = (n) => command(page, { do: "frames", n });
    // The first finger drags the aim to the right and holds it there.
    const held = await dragAim(page, 1, [215, 245, 275]);
    // A second finger comes down far to the left and wanders: the aim stays with the first.
    await touch(page, "touchStart", [[275, 650, 1], [60, 700, 2]]);
    await frames(2);
    for (const x of [40, 20, 80]) {
      await touch(page, "touchMove", [[275, 650, 1], [x, 720, 2]]);
      await frames(2);
    }
    assert.equal(await aimAngle(page), held, "the second finger did not move the aim");
    // The first finger lifts; the second stays and moves: the aim does not follow it.
    await touch(page, "touchEnd", [[275, 650, 1]]);
    await frames(2);
    const released = await aimAngle(page);
    for (const x of [30, 120, 10]) {
      await touch(page, "touchMove", [[x, 700, 2]]);
      await frames(2);
    }
    assert.equal(await aimAngle(page), released, "the finger left on the screen did not take the aim");
    await touch(page, "touchEnd", []);
    await frames(2);
    // With every finger up, a new drag aims again, to the other side this time.
    const again = await dragAim(page, 3, [170, 140, 100]);
    await touch(page, "touchEnd", []);
    assert.ok(turn(start, held) > 0 && turn(released, again) < 0,
      `a drag to the right, then a fresh drag to the left (${start} -> ${held} -> ${released} -> ${again})`);
    assert.deepEqual(consoleTrouble(messages), []);
    await context.close();
  });

  test("a second finger taps the music switch and PAUSE while the first aims", async () => {
    const context = await chromium.browser.createBrowserContext();
    const { page, messages } = await openGame(context, server.url);
    const playing = await playToJoystick(page);
    const frames = (n) => command(page, { do: "frames", n });
    const music = centre(playing.ui.MusicButton.screen);
    const pause = centre(playing.ui.PauseButton.screen);
    // The left thumb drags the aim to the right and holds it there.
    const held = await dragAim(page, 1, [215, 245, 275]);
    // The right hand taps the music switch: it switches, and the aim stays with the thumb.
    await touch(page, "touchStart", [[275, 650, 1], [...music, 2]]);
    await frames(2);
    await touch(page, "touchEnd", [[...music, 2]]);
    await frames(2);
    const tapped = await state(page);
    assert.equal(tapped.record.isSoundBGMOn, !playing.record.isSoundBGMOn, "the tap switched the music");
    assert.equal(tapped.aim.angle, held, "the tap left the aim where the thumb holds it");
    // The thumb, still down, turns the aim on.
    await touch(page, "touchMove", [[310, 650, 1]]);
    await frames(2);
    const further = await aimAngle(page);
    assert.ok(turn(held, further) > 0, `the thumb still aims after the tap (${held} -> ${further})`);
    // The right hand taps PAUSE with the thumb still down: the game pauses.
    await touch(page, "touchStart", [[310, 650, 1], [...pause, 3]]);
    await frames(2);
    await touch(page, "touchEnd", [[...pause, 3]]);
    await frames(30);
    assert.ok(visible(await state(page), "ResumeButton"), "the tap on PAUSE opened the pause menu");
    await touch(page, "touchEnd", []);
    assert.deepEqual(consoleTrouble(messages), []);
    await context.close();
  });

  test("the arrow keys turn the aim and Escape pauses and resumes", async () => {
    const context = await chromium.browser.createBrowserContext();
    const { page, messages } = await openGame(context, server.url);
    await playToJoystick(page);
    const before = await aimAngle(page);
    await page.keyboard.down("ArrowRight");
    await heldFrames(page, 8);
    await page.keyboard.up("ArrowRight");
    const right = await aimAngle(page);
    assert.notEqual(right, before, "ArrowRight turned the aim");
    await page.keyboard.down("ArrowLeft");
    await heldFrames(page, 16);
    await page.keyboard.up("ArrowLeft");
    const left = await aimAngle(page);
    assert.ok(turn(right, left) < 0 && turn(before, right) > 0,
      `ArrowRight turned the aim one way and ArrowLeft the other (${before} -> ${right} -> ${left})`);
    await page.keyboard.press("Escape");
    await command(page, { do: "frames", n: 30 });
    assert.ok(visible(await state(page), "ResumeButton"), "Escape opened the pause menu");
    await page.keyboard.press("Escape");
    await command(page, { do: "frames", n: 30 });
    assert.ok(!visible(await state(page), "ResumeButton"), "Escape again resumed the game");
    assert.deepEqual(consoleTrouble(messages), []);
    await context.close();
  });

  test("a gamepad's stick aims and its Start button pauses", async () => {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    // A standard-mapped pad, as the browser's Gamepad API hands one over; every change stamps
    // it anew, as a real pad's report does.
    await page.evaluateOnNewDocument(() => {
      const pad = {
        id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard", timestamp: 1,
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      navigator.getGamepads = () => [pad];
      window.testPad = {
        axis(i, v) { pad.axes[i] = v; pad.timestamp++; },
        button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp++; },
      };
    });
    await page.setViewport(phone);
    const messages = watchConsole(page);
    await page.goto(server.url + "?automation&seed=7");
    await page.evaluate(() => window.glimmerfort.ready);
    await playToJoystick(page);
    const before = await aimAngle(page);
    // A stick's first reading is taken as where it rests, as a real stick's small jitter makes it.
    await page.evaluate(() => window.testPad.axis(0, 0.01));
    await heldFrames(page, 1);
    await page.evaluate(() => window.testPad.axis(0, 1));
    await heldFrames(page, 6);
    const turned = await aimAngle(page);
    await page.evaluate(() => window.testPad.axis(0, 0));
    await heldFrames(page, 2);
    assert.ok(turn(before, turned) > 0, `the stick to the right turned the aim right (${before} -> ${turned})`);
    const START = 9;
    await page.evaluate((b) => window.testPad.button(b, true), START);
    await command(page, { do: "frames", n: 2 });
    await page.evaluate((b) => window.testPad.button(b, false), START);
    await command(page, { do: "frames", n: 30 });
    assert.ok(visible(await state(page), "ResumeButton"), "Start opened the pause menu");
    // On a menu the pad moves a focus and A presses what it is on.
    const A = 0, DOWN = 13;
    for (const b of [DOWN, A]) {
      await page.evaluate((b) => window.testPad.button(b, true), b);
      await command(page, { do: "frames", n: 2 });
      await page.evaluate((b) => window.testPad.button(b, false), b);
      await command(page, { do: "frames", n: 30 });
    }
    assert.ok(!visible(await state(page), "ResumeButton"), "A pressed a control of the pause menu");
    assert.deepEqual(consoleTrouble(messages), []);
    await context.close();
  });
});

// A finger's tap at a point of the page, in CSS pixels, with a frame while it is down.
async function tap(page, x, y) {
  await touch(page, "touchStart", [[x, y]]);
  await command(page, { do: "frames", n: 1 });
  await touch(page, "touchEnd", []);
  await command(page, { do: "frames", n: 30 });
}

// Of the picture's rows, a share that shows the play field's bright blue lines.
const fieldLines = (r, g, b) => b > 170 && b - r > 90;

describe("the canvas's density", () => {
  // The default is SwiftShader's, a software renderer's: one and a half pixels a CSS pixel, not
  // the screen's three. Whatever the density, the rectangles are in CSS pixels and taps land.
  test("a tap lands on its button at every density, with the same rectangles", async () => {
    let rectangles;
    for (const [query, density] of [["", 1.5], ["&canvas=1", 1], ["&canvas=3", 3]]) {
      const context = await chromium.browser.createBrowserContext();
      const { page, messages } = await openGame(context, server.url, { query: "automation&seed=7" + query });
      const size = await page.$eval("#canvas", (c) => [c.width, c.height]);
      assert.deepEqual(size, [Math.round(390 * density), Math.round(844 * density)],
        `the canvas at ${density} pixels a CSS pixel`);
      const home = await state(page);
      const screens = JSON.stringify(Object.entries(home.ui).map(([name, e]) => [name, e.screen]));
      if (rectangles) assert.equal(screens, rectangles, `the rectangles at ${density} as at 1.5`);
      rectangles = screens;
      // A small control near the corner, which a tap counted in the canvas's pixels would miss.
      await tap(page, ...centre(home.ui.MusicButton.screen));
      assert.equal((await state(page)).record.isSoundBGMOn, !home.record.isSoundBGMOn,
        `the tap switched the music at ${density}`);
      await tap(page, ...centre(home.ui.PlayButton.screen));
      assert.equal((await state(page)).record.isGamePlaying, true, `the tap on PLAY started a game at ${density}`);
      assert.deepEqual(consoleTrouble(messages), []);
      await context.close();
    }
  });

  // The world is cut above the joystick's band; where the scene has fewer pixels than the canvas
  // (the canvas at 3, the scene at its 1.5) the cut must be made in the scene's own pixels, or
  // the field ends halfway down the screen.
  test("the field reaches down to the joystick where the scene is drawn smaller than the canvas", async () => {
    const shares = [];
    for (const canvas of [3, 1.5]) {
      const context = await chromium.browser.createBrowserContext();
      const { page } = await openGame(context, server.url, { query: `automation&seed=7&canvas=${canvas}` });
      await playToJoystick(page);
      await command(page, { do: "frames", n: 30 });
      const picture = decodePng(await page.screenshot({ type: "png" }));
      // Between the screen's middle and the joystick: the near half of the field.
      shares.push(shareOfRows(picture, 0.6, 0.74, fieldLines));
      await context.close();
    }
    const [smaller, same] = shares;
    assert.ok(same > 0.01, `the field's lines show with the scene at the canvas's pixels (${same})`);
    assert.ok(smaller > same * 0.5, `and as much of them with the scene drawn smaller (${smaller} vs ${same})`);
  });
});

describe("the tab's lifecycle", () => {
  test("a hidden tab is the app in the background, as the runner's pause and resume", { skip: !existsSync(nativeBinary) && "no native build" }, async () => {
    const context = await chromium.browser.createBrowserContext();
    const { page } = await openGame(context, server.url);
    const before = [{ do: "press", control: "PlayButton" }, { do: "advance", seconds: 10 }];
    for (const c of before) await command(page, c);
    // Another tab in front hides this one, as switching apps on a phone does.
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    await command(page, { do: "frames", n: 2 });
    const hidden = await state(page);
    assert.equal(hidden.game.bPaused, true, "the game knows it went to the background");
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden);
    await command(page, { do: "frames", n: 2 });
    const back = await state(page);
    const native = await runNative(nativeBinary, [...before, { do: "app", event: "pause" },
      { do: "frames", n: 2 }, { do: "state" }, { do: "app", event: "resume" }, { do: "frames", n: 2 },
      { do: "state" }].map((c) => JSON.stringify(c)), 7);
    assert.deepEqual(asHeadless(hidden), withoutZeroSigns(native[4].state));
    assert.deepEqual(asHeadless(back), withoutZeroSigns(native[7].state));
    await context.close();
  });
});

describe("reloads in the middle of saving", () => {
  test("50 reloads at random moments leave a valid save that never loses progress", async () => {
    const context = await chromium.browser.createBrowserContext();
    let { page } = await openGame(context, server.url, { query: "automation&seed=11" });
    let plays = 0;
    for (let i = 0; i < 50; ++i) {
      const s = await state(page);
      const warnings = s.log.filter((l) => l.level !== "info");
      assert.deepEqual(warnings, [], `no damaged save after reload ${i}`);
      assert.ok(s.record.numPlayCount >= plays, `plays kept after reload ${i}`);
      plays = s.record.numPlayCount;
      // Start games and pause them (each a save), and reload while that goes on.
      page.evaluate(async () => {
        for (let k = 0; k < 20; ++k) {
          await window.glimmerfort.command('{"do":"press","control":"PlayButton"}');
          await window.glimmerfort.command('{"do":"frames","n":5}');
          await window.glimmerfort.command('{"do":"app","event":"pause"}');
          await window.glimmerfort.command('{"do":"app","event":"resume"}');
          await window.glimmerfort.command('{"do":"press","control":"PauseButton"}');
          await window.glimmerfort.command('{"do":"press","control":"PauseHomeButton"}');
          await window.glimmerfort.command('{"do":"frames","n":3}');
        }
      }).catch(() => {});
      await new Promise((r) => setTimeout(r, Math.random() * 400));
      await page.reload();
      await page.evaluate(() => window.glimmerfort.ready);
    }
    await context.close();
  });
});

// The pictures of the page go to GF_WEB_PICTURES (docs/ when they are made for the README), else
// to a temporary folder.
const picturesDir = process.env.GF_WEB_PICTURES || mkdtempSync(path.join(tmpdir(), "glimmerfort-pictures-"));

const viewports = [
  { name: "phone-390x844", width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "phone-360x800", width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "tablet-820x1180", width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
];

describe("the screens at three sizes", () => {
  for (const viewport of viewports) {
    test(`home, play, skill choice, pause and game over at ${viewport.name}`, async () => {
      const context = await chromium.browser.createBrowserContext();
      const { page, messages } = await openGame(context, server.url, { viewport });
      // Each screen: drawn (something bright, many colours) and every control shown within it.
      const picture = async (screen) => {
        const s = await state(page);
        for (const [name, entry] of Object.entries(s.ui)) {
          if (!entry.screen || !entry.handlers) continue;
          const [x, y, w, h] = entry.screen;
          assert.ok(x >= -0.5 && y >= -0.5 && x + w <= viewport.width + 0.5 && y + h <= viewport.height + 0.5,
            `${name} at [${entry.screen}] is within ${viewport.width}x${viewport.height} on ${screen}`);
        }
        const png = await page.screenshot({ type: "png" });
        // The full pictures too, where asked for (to look at them whole).
        if (process.env.GF_WEB_PNGS) {
          mkdirSync(process.env.GF_WEB_PNGS, { recursive: true });
          writeFileSync(path.join(process.env.GF_WEB_PNGS, `web-${viewport.name}-${screen}.png`), png);
        }
        const stats = pictureStats(decodePng(png));
        assert.ok(stats.brightShare > 0.01 && stats.colours > 200,
          `${screen} shows a picture (${JSON.stringify(stats)})`);
        mkdirSync(picturesDir, { recursive: true });
        writeFileSync(path.join(picturesDir, `web-${viewport.name}-${screen}.jpg`),
          await page.screenshot({ type: "jpeg", quality: 70 }));
        return s;
      };
      await command(page, { do: "frames", n: 30 });
      await picture("home");
      await command(page, { do: "press", control: "PlayButton" });
      let s;
      for (let i = 0; i < 20; ++i) {
        await command(page, { do: "frames", n: 30 });
        s = await state(page);
        if (s.game.skillPannelOnCheck && visible(s, "SkillCard0")) break;
      }
      await command(page, { do: "frames", n: 40 });  // the cards come in
      await picture("skills");
      await command(page, { do: "press", control: "SkillCard0" });
      await command(page, { do: "frames", n: 90 });
      await picture("play");
      await command(page, { do: "press", control: "PauseButton" });
      await command(page, { do: "frames", n: 40 });
      assert.ok(visible(await picture("pause"), "ResumeButton"));
      await command(page, { do: "press", control: "ResumeButton" });
      for (let i = 0; i < 100; ++i) {
        await command(page, { do: "advance", seconds: 3 });
        s = await state(page);
        if (visible(s, "RestartButton")) break;
        if (visible(s, "NoThanksButton")) await command(page, { do: "press", control: "NoThanksButton" });
        else if (s.game.skillPannelOnCheck && visible(s, "SkillCard0")) await command(page, { do: "press", control: "SkillCard0" });
      }
      assert.ok(visible(s, "RestartButton"), "the game ended");
      await command(page, { do: "frames", n: 30 });
      await picture("game-over");
      assert.deepEqual(consoleTrouble(messages), []);
      await context.close();
    });
  }
});
