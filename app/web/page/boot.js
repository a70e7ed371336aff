// Starts the game in the page: one tab at a time on the browser profile's store, the store
// mounted and read before the game starts and written back after every change, the tab's
// visibility as the app's background and foreground, and, with ?automation, the runner's
// commands on window.glimmerfort.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const automation = params.has("automation");
  const seed = params.get("seed");
  const STORE = "/data";
  const loading = document.getElementById("loading");
  const bar = document.querySelector("#bar div");

  // Ready once the first frame is drawn and the game's functions can be called.
  let drawn = false;
  let started = false;
  let becomeReady;
  const ready = new Promise((resolve) => { becomeReady = resolve; });
  const maybeReady = () => { if (drawn && started) becomeReady(); };
  // When the whole picture was first shown (a software renderer brings it in over a few frames),
  // in the page's clock.
  let becomeWhole;
  const whole = new Promise((resolve) => { becomeWhole = resolve; });
  let module = null;
  let queue = Promise.resolve();  // commands run one after another

  function say(text) {
    const message = document.getElementById("message");
    message.textContent = text;
    message.style.display = "flex";
    loading.style.display = "none";
  }

  // --- The store: IndexedDB behind /data, written through whenever a file in it changed. ---
  // Emscripten's IDBFS reads the store at start; the writes are made here, every change in one
  // transaction begun at once, so that even the save made as the tab closes is on its way
  // before the page goes (a whole-store sync would first read the store, and be cut off).
  let written = new Map();  // path -> what it was when last written to the store

  function localEntries(FS) {
    const entries = new Map();
    (function walk(dir) {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const node = FS.lookupPath(path).node;
        const isDir = FS.isDir(node.mode);
        entries.set(path, { node, isDir, signature: `${node.id}:${node.timestamp}:${node.usedBytes || 0}` });
        if (isDir) walk(path);
      }
    })(STORE);
    return entries;
  }

  function writeThrough() {
    if (!module) return Promise.resolve();
    const FS = module.FS;
    const db = module.IDBFS.dbs[STORE];
    const now = localEntries(FS);
    const changed = [...now].filter(([path, e]) => written.get(path) !== e.signature);
    const removed = [...written.keys()].filter((path) => !now.has(path));
    if (!db || (!changed.length && !removed.length)) return Promise.resolve();
    const transaction = db.transaction(["FILE_DATA"], "readwrite");
    const files = transaction.objectStore("FILE_DATA");
    for (const [path, e] of changed) {
      const stat = FS.stat(path);
      files.put(e.isDir ? { timestamp: stat.mtime, mode: stat.mode }
        : { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
    }
    for (const path of removed) files.delete(path);
    // Committed now rather than when the page next idles, which a closing page never does.
    if (transaction.commit) transaction.commit();
    written = new Map([...now].map(([path, e]) => [path, e.signature]));
    return new Promise((resolve) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => {
        console.warn("glimmerfort: could not keep the game in this browser's storage:", transaction.error);
        written = new Map();  // everything again at the next change
        resolve();
      };
    });
  }

  // --- The tab as the app: hidden is the background, shown again the foreground. ---
  function listenToLifecycle() {
    let background = false;
    const toBackground = (yes) => {
      if (yes === background) return;
      background = yes;
      module._gf_web_app_pause(yes ? 1 : 0);
      writeThrough();
    };
    document.addEventListener("visibilitychange", () => toBackground(document.hidden));
    addEventListener("pagehide", () => toBackground(true));
    addEventListener("pageshow", () => toBackground(document.hidden));
  }

  // --- Sound: a browser lets a page play only after the player's first touch, click or key. ---
  function startSoundOnFirstTouch() {
    const events = ["pointerup", "touchend", "keydown", "mousedown"];
    const start = () => {
      for (const e of events) removeEventListener(e, start, true);
      module._gf_web_start_sound();
    };
    for (const e of events) addEventListener(e, start, true);
  }

  // --- The safe area: the screen's edges under a notch, rounded corners or the home bar. ---
  // ?safe-area=T,R,B,L (CSS pixels) stands in for the screen's own, to test and to look at a
  // notched phone's layout on any screen.
  const SAFE_AREA_MOST = 400;
  function safeAreaOption() {
    if (!params.has("safe-area")) return null;
    const text = params.get("safe-area");
    const parts = text.split(",");
    const values = parts.map((p) => (/^\s*\d+(\.\d+)?\s*$/.test(p) ? Number(p) : NaN));
    if (parts.length !== 4 || values.some((v) => !(v >= 0 && v <= SAFE_AREA_MOST))) {
      console.warn(`glimmerfort: ?safe-area=${text} is not four numbers of CSS pixels from 0 to ` +
        `${SAFE_AREA_MOST} (top,right,bottom,left); the screen's own safe area is used`);
      return null;
    }
    return { top: values[0], right: values[1], bottom: values[2], left: values[3] };
  }
  const safeAreaGiven = safeAreaOption();

  function screenSafeArea() {
    const style = getComputedStyle(document.getElementById("safe-area"));
    const px = (v) => parseFloat(v) || 0;
    return { top: px(style.paddingTop), right: px(style.paddingRight),
      bottom: px(style.paddingBottom), left: px(style.paddingLeft) };
  }

  // The insets are the screen's; the game wants the part of each that covers its canvas, which
  // stands in the middle of a wide screen and may miss a notch at the side altogether.
  function handSafeArea() {
    if (!module) return;
    const insets = safeAreaGiven || screenSafeArea();
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    const over = (inset, gap) => Math.max(0, inset - gap);
    module._gf_web_safe_area(over(insets.top, canvas.top), over(insets.right, innerWidth - canvas.right),
      over(insets.bottom, innerHeight - canvas.bottom), over(insets.left, canvas.left));
  }

  function followSafeArea() {
    handSafeArea();
    // A rotation may bring its insets only after its own events: read them again a frame on.
    const afterRotation = () => { handSafeArea(); requestAnimationFrame(handSafeArea); };
    addEventListener("resize", handSafeArea);
    addEventListener("orientationchange", afterRotation);
    if (screen.orientation) screen.orientation.addEventListener("change", afterRotation);
    if (window.visualViewport) visualViewport.addEventListener("resize", handSafeArea);
  }

  // --- The automation contract: one command line in, its answer object out. ---
  function command(line) {
    const run = queue.then(() => ready).then(() => {
      const answer = module.ccall("gf_web_command", "number", ["string"], [String(line)]);
      const text = module.UTF8ToString(answer);
      module._gf_web_free(answer);
      return writeThrough().then(() => (text ? JSON.parse(text) : null));
    });
    queue = run.catch(() => {});
    return run;
  }

  function start() {
    const args = [];
    if (automation) args.push("--automation");
    if (seed !== null) args.push("--seed", seed);
    if (params.has("density")) args.push("--scene-density", params.get("density"));
    if (params.has("canvas")) args.push("--canvas-density", params.get("canvas"));
    const Module = {
      arguments: args,
      canvas: document.getElementById("canvas"),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      setStatus: (text) => {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
        if (m) bar.style.width = (100 * m[1] / m[2]) + "%";
      },
      preRun: [function () {
        Module.FS.mkdir(STORE);
        Module.FS.mount(Module.IDBFS, {}, STORE);
        Module.addRunDependency("store");
        Module.FS.syncfs(true, (error) => {
          if (error) console.warn("glimmerfort: this browser's storage could not be read:", error);
          // What was read is what the store holds.
          written = new Map([...localEntries(Module.FS)].map(([path, e]) => [path, e.signature]));
          Module.removeRunDependency("store");
        });
      }],
      persistStore: () => { writeThrough(); },
      firstFrameDrawn: () => {
        if (drawn) return;
        drawn = true;
        loading.style.display = "none";
        maybeReady();
      },
      wholePictureDrawn: () => becomeWhole(performance.now()),
    };
    GlimmerfortModule(Module).then((instance) => {
      module = instance;
      writeThrough();  // what the game wrote as it started
      listenToLifecycle();
      followSafeArea();
      startSoundOnFirstTouch();
      started = true;
      maybeReady();
    }).catch((error) => {
      console.error(String(error && error.stack || error));
      say("Glimmerfort could not start in this browser: " + error);
    });
  }

  // Under ?automation: the game's clock handed to the page's animation frames from here on.
  // Waits for the commands sent before it.
  function play() {
    const run = queue.then(() => ready).then(() => module._gf_web_play());
    queue = run.catch(() => {});
    return run;
  }

  window.glimmerfort = { ready, whole, command, play, automation };

  function loadGame() {
    const script = document.createElement("script");
    script.src = "glimmerfort.js";
    script.onload = start;
    script.onerror = () => say("Glimmerfort could not be loaded. Check the connection and reload.");
    document.body.appendChild(script);
  }

  // A second tab would be a second copy of the game on the one store: it says so and stays out.
  if (navigator.locks) {
    navigator.locks.request("glimmerfort-store", { ifAvailable: true }, (lock) => {
      if (!lock) {
        say("Glimmerfort is already open in another tab of this browser. Play there, or close it and reload this page.");
        return undefined;
      }
      loadGame();
      return new Promise(() => {});  // held while this page lives
    });
  } else {
    loadGame();
  }

  if ("serviceWorker" in navigator && !automation && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
})();
