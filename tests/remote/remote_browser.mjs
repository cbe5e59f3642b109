// The remote page in a real browser against a real headless show:
//   node remote_browser.mjs GLIMMERAX_BINARY
// A desktop with a Level and a Button wired into a NetworkServer, which this
// script reads, so every effect is checked in the running show. Exit 77: skip
// (no Chromium or no playwright-core).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { openSocket, frame } from "./raw_socket.mjs";

const binary = process.argv[2];
const chromium = process.env.GX_CHROMIUM || "/usr/bin/chromium";
let playwright;
try {
  playwright = createRequire(import.meta.url)("playwright-core");
} catch {
  console.log("SKIP: playwright-core is not installed (./build.sh installs it)");
  process.exit(77);
}
if (!fs.existsSync(chromium)) {
  console.log("SKIP: no Chromium at " + chromium);
  process.exit(77);
}

const PIN = "2468";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, test, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error("timed out: " + what);
    await sleep(20);
  }
}
function freePort() {
  return new Promise((res) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => res(p)); });
  });
}
async function httpGet(port, request) {
  return new Promise((res) => {
    const s = net.connect(port, "127.0.0.1");
    let data = Buffer.alloc(0);
    s.on("data", (c) => (data = Buffer.concat([data, c])));
    s.on("close", () => res(data));
    s.on("error", () => res(data));
    s.write(request);
  });
}

// --- the show ---------------------------------------------------------------
const home = fs.mkdtempSync(path.join(os.tmpdir(), "gx-remote-"));
const remotePort = await freePort();
const netPort = await freePort();
fs.mkdirSync(path.join(home, "Glimmerax"));
const conf = path.join(home, "Glimmerax", "Glimmerax.conf");
// The PIN as a script would write it; the program keeps only a digest.
fs.writeFileSync(conf, `[General]\nLaunchBeatscan=0\nLaunchDmxBridge=0\nRemotePin=${PIN}\nRemoteInterface=127.0.0.1\n`);
const desktop = path.join(home, "party.gxd");
fs.writeFileSync(desktop, [
  "Glimmerax|1.0", "3",
  "in_fader.dll|10|10|1|||,Dimmer||1000,",
  "in_pushkey.dll|10|120|2|||,Strobe||,0,0",
  `out_netsend.dll|200|10|3|||,||${netPort},,127.0.0.1`,
  "1", "2|1", "1", "2|2", "0", ""].join("\r\n"));
fs.writeFileSync(path.join(home, "party.gxp"), "\r\n0\r\n1\r\n");
fs.writeFileSync(path.join(home, "party.001"), ["Late|0", "Dim|0|-1", "1|300", "", ""].join("\r\n"));
fs.writeFileSync(path.join(home, "party.000"), [
  "Main|0", "Start|0|-1", "1|1000", "", "Bright|0|-1", "1|4000", "", ""].join("\r\n"));

const env = { ...process.env, XDG_CONFIG_HOME: home, HOME: home };
delete env.DISPLAY;
delete env.QT_QPA_PLATFORM;
const show = spawn(binary, ["--headless", "--remote", String(remotePort), desktop], { env, stdio: ["ignore", "ignore", "pipe"] });
let log = "";
show.stderr.on("data", (c) => (log += c));
let browser;
const failures = [];
async function section(name, body) {
  const t = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${Date.now() - t} ms)`);
  } catch (e) {
    failures.push(name);
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}

// The NetworkServer's channels as the show sends them.
const channels = {};
const seen = []; // channel 1's values as they came
function readChannels() {
  const s = net.connect(netPort, "127.0.0.1");
  let rest = Buffer.alloc(0);
  s.on("data", (c) => {
    rest = Buffer.concat([rest, c]);
    while (rest.length >= 4) {
      channels[rest[0]] = rest[2] | (rest[3] << 8);
      if (rest[0] === 1) seen.push(channels[1]);
      rest = rest.subarray(4);
    }
  });
  s.on("error", () => setTimeout(readChannels, 50));
}
function rss() {
  const m = fs.readFileSync(`/proc/${show.pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/);
  return Number(m[1]) * 1024;
}

try {
  await until("the remote page listens", () => log.includes("remote page on"), 10000);
  readChannels();
  await until("the Level's start value reaches the NetworkServer", () => channels[1] === 1000);

  await section("the PIN is kept as a digest, never in clear", async () => {
    const text = fs.readFileSync(conf, "utf8");
    assert.ok(!text.includes(`RemotePin=${PIN}`), text);
    assert.match(text, /RemotePin=pbkdf2-sha256\$/);
    assert.ok(!log.includes(PIN), "the log shows the PIN");
  });

  await section("GET / answers the page; nothing else is served", async () => {
    const page = (await httpGet(remotePort, "GET / HTTP/1.1\r\nHost: x\r\n\r\n")).toString();
    assert.match(page, /^HTTP\/1.1 200 OK/);
    assert.match(page, /Content-Type: text\/html/);
    assert.ok(page.length < 100 * 1024);
    for (const p of ["/../party.gxd", "/party.gxd", "/Glimmerax.conf"])
      assert.match((await httpGet(remotePort, `GET ${p} HTTP/1.1\r\n\r\n`)).toString(), /^HTTP\/1.1 404/, p);
    assert.match((await httpGet(remotePort, "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nx")).toString(), /^HTTP\/1.1 405/);
  });

  await section("without the PIN nothing works; another site's page is refused", async () => {
    const c = await openSocket(remotePort);
    c.send(JSON.stringify({ set: "1", v: "5000" }));
    assert.equal((await c.next((m) => "auth" in m)).auth, "needed");
    c.send(JSON.stringify({ recall: 1 }));
    assert.equal((await c.next((m) => "auth" in m)).auth, "needed");
    await sleep(100);
    assert.equal(channels[1], 1000);
    assert.ok(!c.messages.some((m) => m.layout || m.v), "values went to a client without the PIN");
    c.socket.destroy();
    await assert.rejects(openSocket(remotePort, { origin: "http://evil.example" }), /403/);
  });

  browser = await playwright.chromium.launch({
    executablePath: chromium,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
           "--disable-sync", "--no-sandbox"],
  });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: false });
  const url = `http://127.0.0.1:${remotePort}/`;
  const pages = [await context.newPage(), await context.newPage()];
  for (const p of pages) {
    p.setDefaultTimeout(5000);
    p.on("pageerror", (e) => console.log("page error: " + e));
    p.on("console", (m) => m.type() === "error" && console.log("page console: " + m.text()));
    await p.goto(url);
    await p.fill("#pin", PIN);
    await p.click("#enter");
    await p.waitForSelector("#state.online");
    await p.waitForSelector('.ctl[data-id="1"] input[type=range]');
  }
  const [a, b] = pages;

  await section("a Level moved on the page reaches the show, the other page follows", async () => {
    const slider = a.locator('.ctl[data-id="1"] input[type=range]');
    const box = await slider.boundingBox();
    await a.mouse.click(box.x + box.width * 0.75, box.y + box.height / 2);
    const v = await until("the NetworkServer sends the new level", () => channels[1] > 3000 && channels[1] < 4600 && channels[1]);
    await until("the second page shows it", async () =>
      Number(await b.locator('.ctl[data-id="1"] input[type=range]').inputValue()) === v);
  });

  await section("a Button held on the page is on in the show while held", async () => {
    const button = a.locator('.ctl[data-id="2"] button');
    const box = await button.boundingBox();
    await a.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await a.mouse.down();
    await until("the Button is on", () => channels[2] === 5119);
    await until("the other page lights it", async () => (await b.locator('.ctl[data-id="2"] button.on').count()) === 1);
    await a.mouse.up();
    await until("the Button is off", () => channels[2] === 0);
  });

  await section("a scene recalled on the page sets the Level; both pages show it", async () => {
    await b.click('#scenes button:has-text("Bright")');
    await until("the scene's level reaches the show", () => channels[1] === 4000);
    for (const p of pages)
      await until("the page follows", async () => Number(await p.locator('.ctl[data-id="1"] input[type=range]').inputValue()) === 4000);
    await until("the scene is marked", async () => (await a.locator("#scenes button.on").textContent()) === "Bright");
  });

  await section("a fade time set on one page reaches the other; Next scene glides there", async () => {
    await a.fill("#fade", "600");
    await a.press("#fade", "Enter");
    await until("the other page shows the fade time", async () => (await b.locator("#fade").inputValue()) === "600");
    await until("it holds for every scene", async () => (await b.locator("#override.on").count()) === 1);
    seen.length = 0;
    await b.click("#next");
    await until("the next scene's level arrives", () => channels[1] === 1000, 5000);
    assert.ok(seen.some((v) => v > 1000 && v < 4000), "no value between the scenes: no fade");
    await until("the scene is marked", async () => (await a.locator("#scenes button.on").textContent()) === "Start");
    await a.click("#override"); // back to each scene's own fade
    await until("the other page follows", async () => (await b.locator("#override.on").count()) === 0);
  });

  await section("a program chosen on the page opens with its first scene; the pages list its scenes", async () => {
    await a.selectOption("#program", "1");
    await until("the program's first scene reaches the show", () => channels[1] === 300);
    await until("the other page shows the program", async () => (await b.locator("#program").inputValue()) === "1");
    await until("and its scenes", async () => (await b.locator("#scenes button").allTextContents()).join() === "Dim");
    await b.selectOption("#program", "0");
    await until("back in the first program", () => channels[1] === 1000);
  });

  await section("Pause stops the passes and shows on both pages", async () => {
    await a.click("#pause");
    await until("paused on the other page", async () => (await b.locator("#pause.on").count()) === 1);
    await b.click("#pause");
    await until("running again", async () => (await a.locator("#pause.on").count()) === 0);
  });

  await section("oversized, malformed and binary frames close that client only", async () => {
    const cases = [
      ["oversized", frame(1, "x".repeat(64 * 1024))],
      ["reserved bits", frame(1, "{}", { rsv: 0x40 })],
      ["a length of 2^62 bytes", Buffer.from([0x81, 0xff, 0x40, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4])],
      ["unknown opcode", frame(3, "??")],
      ["binary", frame(2, "\u0001\u0002")],
    ];
    for (const [name, bytes] of cases) {
      const c = await openSocket(remotePort);
      c.raw(bytes);
      await c.whenClosed().catch(() => assert.fail(name + ": still open"));
    }
    const bad = await openSocket(remotePort);
    bad.send("not json");
    assert.ok((await bad.next((m) => "error" in m)).error);
    bad.socket.destroy();
  });

  await section("500 connections, a flood and a client that never reads: the show goes on, memory stays bounded", async () => {
    const before = rss();
    const sockets = [];
    for (let i = 0; i < 500; i++) {
      const s = net.connect(remotePort, "127.0.0.1");
      s.on("error", () => {});
      sockets.push(s);
    }
    // An authenticated client that stops reading, and one that floods.
    const slow = await openSocket(remotePort).catch(() => null);
    const flood = await openSocket(remotePort).catch(() => null);
    if (slow) { slow.send(JSON.stringify({ pin: PIN })); slow.socket.pause(); }
    if (flood) for (let i = 0; i < 300; i++) flood.send(JSON.stringify({ set: "1", v: String(i) }));
    await sleep(300);
    for (const s of sockets) s.destroy();
    if (flood) assert.equal(await flood.whenClosed(), 1008, "the flood was not cut off");
    // The page still drives the show.
    const slider = a.locator('.ctl[data-id="1"] input[type=range]');
    const box = await slider.boundingBox();
    await until("the page reconnects if it had to", () => a.locator("#state.online").count());
    await a.mouse.click(box.x + box.width * 0.25, box.y + box.height / 2);
    await until("the Level reaches the show after the abuse", () => channels[1] > 800 && channels[1] < 2200);
    const grown = rss() - before;
    assert.ok(grown < 64 * 1024 * 1024, `memory grew by ${grown} bytes`);
    if (slow) slow.socket.destroy();
  });

  await section("five wrong PINs slow the next tries", async () => {
    const c = await openSocket(remotePort);
    for (let i = 0; i < 5; i++) {
      c.send(JSON.stringify({ pin: "0000" + i }));
      assert.equal((await c.next((m) => "auth" in m)).auth, "wrong");
    }
    c.send(JSON.stringify({ pin: PIN })); // even the right PIN waits now
    const wait = await c.next((m) => "auth" in m);
    assert.equal(wait.auth, "wait");
    assert.ok(wait.ms > 0 && wait.ms <= 1000);
    await sleep(wait.ms + 50);
    c.send(JSON.stringify({ pin: PIN }));
    assert.equal((await c.next((m) => "auth" in m)).auth, "ok");
    c.socket.destroy();
  });
} catch (e) {
  failures.push("set-up");
  console.log("FAIL set-up: " + (e.stack || e) + "\n--- glimmerax said:\n" + log);
} finally {
  if (browser) await browser.close();
  show.kill("SIGTERM");
  await new Promise((r) => (show.exitCode !== null ? r() : show.on("exit", r)));
  // A clean stop after all that (also no sanitizer report at exit).
  if (show.exitCode !== 0) {
    failures.push("clean stop");
    console.log(`FAIL the show ended with ${show.exitCode} (signal ${show.signalCode})`);
  }
  fs.rmSync(home, { recursive: true, force: true });
}
if (failures.length) {
  console.log("--- glimmerax said:\n" + log);
  process.exit(1);
}
