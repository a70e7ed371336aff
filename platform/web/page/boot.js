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
  let module = null;
  let queue = Promise.resolve();  // commands run one after another

  function say(text) {
    const message = document.getElementById("message");
    message.textContent = text;
    message.style.display = "flex";
    loading.style.display = "none";
  }

  // --- The store: IndexedDB behind /data, written through whenever a file in it changed. ---
  let stored = "";      // what the last write-through saw
  let writing = null;   // the write-through in flight
  let again = false;    // something changed while it was in flight

  function storeSignature() {
    const FS = module.FS;
    const parts = [];
    (function walk(path) {
      for (const name of FS.readdir(path)) {
        if (name === "." || name === "..") continue;
        const node = FS.lookupPath(path + "/" + name).node;
        if (FS.isDir(node.mode)) walk(path + "/" + name);
        else parts.push(path + "/" + name + ":" + node.id + ":" + node.timestamp + ":" + (node.usedBytes || 0));
      }
    })(STORE);
    return parts.join("|");
  }

  function writeThrough() {
    if (writing) { again = true; return writing; }
    const signature = storeSignature();
    if (signature === stored) return Promise.resolve();
    writing = new Promise((resolve) => {
      module.FS.syncfs(false, (error) => {
        if (error) console.warn("glimmerfort: could not keep the game in this browser's storage:", error);
        else stored = signature;
        writing = null;
        if (again) { again = false; writeThrough().then(resolve); } else resolve();
      });
    });
    return writing;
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
    };
    GlimmerfortModule(Module).then((instance) => {
      module = instance;
      stored = storeSignature();
      listenToLifecycle();
      started = true;
      maybeReady();
    }).catch((error) => {
      console.error(String(error && error.stack || error));
      say("Glimmerfort could not start in this browser: " + error);
    });
  }

  window.glimmerfort = { ready, command, automation };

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
