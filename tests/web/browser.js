// The page in a real browser: Debian's chromium, headless, driven over its remote-debugging
// protocol. A phone's screen (844x390 at 2x, touch), the Test Track: one finger holds the throttle,
// a second steers right; the speed and steering are read back from the page, a screenshot is
// taken, a value is stored, the page is reloaded, and the value must still be there.
//   node tests/web/browser.js SITE_DIR OUT_DIR
// Prints one JSON line of figures; exits 1 on the first failed check.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const path = require("path");
const WebSocket = require("ws");

const site = path.resolve(process.argv[2] || "build-web/site");
const out = path.resolve(process.argv[3] || "build-web/browser-test");
fs.mkdirSync(out, { recursive: true });
const W = 844, H = 390, DPR = 2;
const children = [];
function fail(why) {
  console.error("browser test: FAILED: " + why);
  for (const c of children) c.kill("SIGKILL");
  process.exit(1);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}
function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = "";
      res.on("data", (d) => (body += d));
      res.on("end", () => { try { resolve(JSON.parse(body)); } catch (e) { reject(e); } });
    }).on("error", reject);
  });
}

// A static server of the site, with sizes of what it sent.
function serve(port) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
  const server = http.createServer((req, res) => {
    const file = path.join(site, decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/$/, "/index.html"));
    if (!file.startsWith(site) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

class Cdp {
  constructor(url) { this.ws = new WebSocket(url, { perMessageDeflate: false }); this.id = 0; this.wait = new Map(); this.events = []; }
  open() {
    return new Promise((resolve, reject) => {
      this.ws.on("open", resolve);
      this.ws.on("error", reject);
      this.ws.on("message", (m) => {
        const msg = JSON.parse(m);
        if (msg.id && this.wait.has(msg.id)) {
          const { resolve: ok, reject: no } = this.wait.get(msg.id);
          this.wait.delete(msg.id);
          msg.error ? no(new Error(msg.error.message)) : ok(msg.result);
        } else if (msg.method) this.events.push(msg);
      });
    });
  }
  send(method, params = {}, sessionId) {
    const id = ++this.id;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.wait.set(id, { resolve, reject }));
  }
}

(async () => {
  const httpPort = await freePort(), cdpPort = await freePort();
  const server = await serve(httpPort);
  const profile = fs.mkdtempSync(path.join(out, "profile-"));
  const chrome = spawn("chromium", ["--headless=new", "--no-sandbox", "--disable-gpu-sandbox", `--remote-debugging-port=${cdpPort}`,
    "--remote-debugging-address=127.0.0.1", `--user-data-dir=${profile}`, "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--no-first-run", "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
  children.push(chrome);
  let version = null;
  for (let i = 0; i < 100 && !version; i++) {
    try { version = await getJson(`http://127.0.0.1:${cdpPort}/json/version`); } catch (e) { await sleep(100); }
  }
  if (!version) fail("chromium did not start its remote-debugging endpoint");
  const cdp = new Cdp(version.webSocketDebuggerUrl);
  await cdp.open();
  const { targetId } = await cdp.send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await cdp.send("Target.attachToTarget", { targetId, flatten: true });
  const s = (m, p) => cdp.send(m, p, sessionId);
  const logs = [];
  cdp.ws.on("message", (m) => {
    const msg = JSON.parse(m);
    if (msg.method === "Runtime.consoleAPICalled") logs.push(msg.params.args.map((a) => a.value).join(" "));
    if (msg.method === "Runtime.exceptionThrown") logs.push("EXCEPTION " + JSON.stringify(msg.params.exceptionDetails.exception || msg.params.exceptionDetails.text));
  });
  await s("Runtime.enable");
  await s("Page.enable");
  await s("Emulation.setDeviceMetricsOverride", { width: W, height: H, deviceScaleFactor: DPR, mobile: true, screenOrientation: { type: "landscapePrimary", angle: 90 } });
  await s("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  const evaluate = async (expr) => {
    const r = await s("Runtime.evaluate", { expression: expr, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(expr + ": " + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  };
  const url = `http://127.0.0.1:${httpPort}/index.html?arg=--scene&arg=${encodeURIComponent("Test Track")}`;
  async function load() {
    const t0 = Date.now();
    await s("Page.navigate", { url });
    for (;;) {
      const t = await evaluate("window.Module && Module.nuvekTimes && Module.nuvekTimes.firstFrameMs || 0").catch(() => 0);
      if (t) return t;
      if (Date.now() - t0 > 120000) fail("no first frame within 120 s; the page said:\n" + logs.join("\n"));
      await sleep(200);
    }
  }
  const firstFrameMs = await load();
  // A first visit makes the sound clips; a second finds them in the browser's storage.
  await sleep(1000);
  const centre = async (p) => evaluate(`(() => { const a = Module.ccall("nuvek_web_widget_centre", "number", ["string"], [${JSON.stringify(p)}]) >> 2;
      const x = Module.HEAPF32[a], y = Module.HEAPF32[a + 1];
      return x < 0 ? null : { x: x / ${DPR}, y: ${H} - y / ${DPR} }; })()`);
  const touch = (type, points) => s("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });

  // A tap on the road: the game sees a touch screen and shows its touch controls.
  await touch("touchStart", [{ x: W / 2, y: H / 2, id: 1 }]);
  await sleep(100);
  await touch("touchEnd", []);
  await sleep(800);
  // The tap's touchend is the gesture that lets the page start its sound.
  const audio = await evaluate(`(() => { const c = typeof AL !== "undefined" && AL.contexts ? Object.values(AL.contexts).filter(Boolean) : [];
      return c.length ? c.map((x) => x.audioCtx.state).join(",") : "no sound context"; })()`);
  if (audio !== "running") fail(`the sound did not start on the first touch (${audio})`);
  const throttle = await centre("Mobile Controllers/Throttle");
  const right = await centre("Mobile Controllers/Right");
  if (!throttle) {
    const shot = await s("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(path.join(out, "no-controls.png"), Buffer.from(shot.data, "base64"));
    fail("the driving screen shows no touch throttle after a tap; the page said:\n" + logs.join("\n"));
  }
  if (!right) fail("the driving screen shows no touch steering button (Right) after a tap");

  // Finger 1 holds the throttle; after a simulated second, finger 2 holds "right" as well. The
  // software renderer draws a frame or two a second and each frame simulates at most a few physics
  // steps, so the game runs well behind the clock: the fingers hold for simulated time.
  const physics = () => evaluate("Module._nuvek_web_physics_seconds()");
  const t = { ...throttle, id: 11 }, r = { ...right, id: 12 };
  const pressed = await physics();
  await touch("touchStart", [t]);
  const holdStarted = Date.now();
  while ((await physics()) - pressed < 1 && Date.now() - holdStarted < 60000) await sleep(100);
  await touch("touchStart", [t, r]);
  let steer = 0;
  do {
    await sleep(300);
    await touch("touchMove", [t, r]);
    steer = Math.max(steer, await evaluate("Module._nuvek_web_steer()"));
  } while ((await physics()) - pressed < 4 && Date.now() - holdStarted < 120000);
  const heldSeconds = (await physics()) - pressed;
  const speed = await evaluate("Module._nuvek_web_speed_kmh()");
  const carState = await evaluate('Module.ccall("nuvek_web_car_state", "string", [], [])');
  const fps = await evaluate("Module.nuvekFps || 0");
  const memoryMb = await evaluate("(Module.HEAPF32.buffer.byteLength / 1048576)");
  const shot = await s("Page.captureScreenshot", { format: "png" });
  fs.writeFileSync(path.join(out, "drive.png"), Buffer.from(shot.data, "base64"));
  await touch("touchEnd", []);
  if (!(speed > 5)) fail(`the car did not move under ${heldSeconds.toFixed(1)} simulated seconds of held throttle (${carState}; ${fps} frames a second); the page said:\n` + logs.join("\n"));
  if (!(steer > 0.2)) fail(`the second finger did not steer (steering input ${steer})`);

  // The store: a value written, one save completed, then a reload.
  const stamp = 100000 + Math.floor(Math.random() * 800000);
  await evaluate(`Module.ccall("nuvek_web_pref_set_int", null, ["string", "number"], ["webTestStamp", ${stamp}])`);
  const written = Date.now();
  // The save runs between frames: on two busy cores a frame takes three seconds and a save took
  // 29 s, so the wait is generous; what is checked is that the value reaches the storage at all.
  while (!(await evaluate("Module.nuvekAllSaved()")) && Date.now() - written < 90000) await sleep(20);
  const saveMs = Date.now() - written;
  if (!(await evaluate("Module.nuvekAllSaved()"))) fail("the store was not saved to IndexedDB within 90 s of a write (a save waits for the frames: on a CPU renderer they take up to seconds)");
  const reloadFirstFrameMs = await load();
  const back = await evaluate(`Module.ccall("nuvek_web_pref_get_int", "number", ["string", "number"], ["webTestStamp", -1])`);
  if (back !== stamp) fail(`the stored value did not survive the reload (wrote ${stamp}, read ${back})`);

  const errors = logs.filter((l) => /error|EXCEPTION/i.test(l));
  const figures = { first_frame_ms: Math.round(firstFrameMs), reload_first_frame_ms: Math.round(reloadFirstFrameMs), save_ms: saveMs, fps: Math.round(fps * 10) / 10, speed_kmh: Math.round(speed * 10) / 10,
    steer: Math.round(steer * 100) / 100, held_simulated_s: Math.round(heldSeconds * 10) / 10, wasm_memory_mb: memoryMb, stored_value_kept: true, sound: audio, errors_logged: errors.length };
  fs.writeFileSync(path.join(out, "log.txt"), logs.join("\n") + "\n");
  console.log(JSON.stringify(figures));
  const exited = new Promise((r) => chrome.once("exit", r));
  chrome.kill("SIGKILL");
  await exited;
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(0);
})().catch((e) => fail(e.stack || String(e)));
