// The browser build in Debian's headless chromium at a phone's size: the runner's commands in the
// page answer as the native runner does, a whole game is kept across reloads, a reload in the
// middle of saving loses nothing, the tab's visibility is the app's background, and a second tab
// stays out of the first one's way.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { command, launch, openGame, root, runNative, serve, state } from "./harness.mjs";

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
      assert.deepEqual(withoutZeroSigns(game.answers[i]), withoutZeroSigns(native[i]),
        `answer ${i} to ${game.lines[i]}`);
  });

  test("writes no console error or warning", () => {
    assert.deepEqual(messages.filter((m) => /^(error|warn|pageerror)/.test(m)), []);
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
    assert.deepEqual(withoutZeroSigns(hidden), withoutZeroSigns(native[4].state));
    assert.deepEqual(withoutZeroSigns(back), withoutZeroSigns(native[7].state));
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
