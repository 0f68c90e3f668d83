// Runs inside the game's module before main: the store on IndexedDB, the sound's unlock, the
// pause while hidden and the tilt. The page (index.html) shows the loading screen around it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.NUVEK_RESOURCES = "/resources";
  // The player's progress lives in /data: SQLite writes it in memory, IndexedDB keeps it. It is
  // loaded before main starts (a run dependency holds main back until the load is done). The
  // synthesised sound clips are kept the same way, in a folder of the resources, so that only a
  // first visit waits for them.
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  try { FS.mkdir("/resources"); } catch (e) { /* made by the preloaded package already */ }
  FS.mkdir("/resources/clips");
  FS.mount(IDBFS, {}, "/resources/clips");
  ENV.NUVEK_WEB_CLIPS = "/resources/clips";
  addRunDependency("nuvek-store");
  FS.syncfs(true, function (err) {
    if (err) console.error("nuvek: the saved progress or sounds could not be read from the browser's storage:", err);
    removeRunDependency("nuvek-store");
  });
});

// Saving: each write of the store asks for a save; one runs at most 200 ms later, and at once when
// the page is hidden or closed. IndexedDB takes a save in one transaction, so a reload finds
// every value of the last completed save; writes during a save start another one after it.
(function () {
  // Each folder saves on its own, so that a save of the progress never waits for the clips.
  function syncMount(path, done) {
    IDBFS.syncfs(FS.lookupPath(path).node.mount, false, done);
  }
  var saving = false, again = false, timer = 0, unsaved = false;
  Module.nuvekSaves = 0;  // completed saves, read by the browser test
  function save() {
    if (timer) { clearTimeout(timer); timer = 0; }
    if (saving) { again = true; return; }
    saving = true;
    unsaved = false;
    syncMount("/data", function (err) {
      saving = false;
      if (err) { unsaved = true; console.error("nuvek: the progress could not be saved to the browser's storage:", err); }
      else Module.nuvekSaves++;
      if (again) { again = false; save(); }
    });
  }
  Module.nuvekStoreWritten = function () {
    unsaved = true;
    if (!timer && !saving) timer = setTimeout(save, 200);
    else if (saving) again = true;
  };
  // True when every write so far is in the browser's storage.
  Module.nuvekAllSaved = function () { return !unsaved && !saving && !timer; };
  Module.nuvekSaveNow = save;
  // The sound clips, once, after the first start made them.
  Module.nuvekSaveClips = function () {
    syncMount("/resources/clips", function (err) {
      if (err) console.error("nuvek: the sound clips could not be kept in the browser's storage:", err);
    });
  };
  if (typeof document === "undefined") return;

  function hidden(h) {
    if (h) save();
    if (Module.calledRun && Module._nuvek_web_hidden) Module._nuvek_web_hidden(h ? 1 : 0);
  }
  document.addEventListener("visibilitychange", function () { hidden(document.visibilityState === "hidden"); });
  window.addEventListener("pagehide", function () { hidden(true); });
  window.addEventListener("pageshow", function () { hidden(document.visibilityState === "hidden"); });

  // Browsers start sound only from a user gesture, and count touchend (not touchstart) as one.
  function unlock() {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state !== "running") c.audioCtx.resume();
    }
  }
  ["touchend", "mouseup", "keydown"].forEach(function (t) { window.addEventListener(t, unlock, true); });

  // Tilt for the Gyro controls: the acceleration with gravity, turned to the screen as held.
  window.addEventListener("devicemotion", function (e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null || !Module.calledRun) return;
    var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    var x = g.x, y = g.y;
    if (angle === 90) { x = g.y; y = -g.x; }
    else if (angle === -90 || angle === 270) { x = -g.y; y = g.x; }
    else if (angle === 180) { x = -g.x; y = -g.y; }
    Module._nuvek_web_tilt(x, y, g.z || 0);
  });
})();
