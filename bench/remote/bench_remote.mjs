// The remote page's goals, against a real headless show on loopback:
//   node bench/remote/bench_remote.mjs build/bin/glimmerax [seconds]
// - a fader value sent over the WebSocket -> the Level's new value leaving the
//   show's NetworkServer (median and p99 over 300 moves);
// - the show's CPU time with no page and with 20 pages moving faders at 20 Hz;
// - the page's size and load time (GET / on loopback).
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { openSocket } from "../../tests/remote/raw_socket.mjs";

const binary = process.argv[2];
const seconds = Number(process.argv[3] || 11);
const PIN = "2468";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freePort = () => new Promise((res) => {
  const s = net.createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => res(p)); });
});

const home = fs.mkdtempSync(path.join(os.tmpdir(), "gx-bench-remote-"));
const remotePort = await freePort(), netPort = await freePort();
fs.mkdirSync(path.join(home, "Glimmerax"));
fs.writeFileSync(path.join(home, "Glimmerax", "Glimmerax.conf"),
  `[General]\nLaunchBeatscan=0\nLaunchDmxBridge=0\nRemotePin=${PIN}\nRemoteInterface=127.0.0.1\n`);
const desktop = path.join(home, "bench.gxd");
fs.writeFileSync(desktop, ["Glimmerax|1.0", "2", "in_fader.dll|10|10|1|||,Dimmer||0,",
  `out_netsend.dll|200|10|2|||,||${netPort},,127.0.0.1`, "1", "1|1", "0", ""].join("\r\n"));
const env = { ...process.env, XDG_CONFIG_HOME: home, HOME: home };
delete env.DISPLAY;
const show = spawn(binary, ["--headless", "--remote", String(remotePort), desktop], { env, stdio: ["ignore", "ignore", "pipe"] });
let log = "";
show.stderr.on("data", (c) => (log += c));
while (!log.includes("remote page on")) await sleep(20);

// Arrival times of each value of channel 1.
const waiting = new Map();
const feed = net.connect(netPort, "127.0.0.1");
let rest = Buffer.alloc(0);
feed.on("data", (c) => {
  rest = Buffer.concat([rest, c]);
  while (rest.length >= 4) {
    const v = rest[2] | (rest[3] << 8);
    if (rest[0] === 1 && waiting.has(v)) { waiting.get(v)(process.hrtime.bigint()); waiting.delete(v); }
    rest = rest.subarray(4);
  }
});
await sleep(200);

const ticks = () => { const f = fs.readFileSync(`/proc/${show.pid}/stat`, "utf8").split(") ")[1].split(" "); return Number(f[11]) + Number(f[12]); };
const hz = 100; // USER_HZ on Linux

// 1. Latency.
const c = await openSocket(remotePort);
c.send(JSON.stringify({ pin: PIN }));
await c.next((m) => m.auth === "ok");
const lat = [];
for (let i = 1; i <= 300; i++) {
  const v = 1000 + i;
  const arrived = new Promise((res) => waiting.set(v, res));
  const t0 = process.hrtime.bigint();
  c.send(JSON.stringify({ set: "1", v: String(v) }));
  lat.push(Number((await arrived) - t0) / 1e6);
  await sleep(15);
}
lat.sort((a, b) => a - b);
const median = lat[Math.floor(lat.length / 2)], p99 = lat[Math.floor(lat.length * 0.99)];
c.socket.destroy();

// 2. CPU without and with 20 pages moving faders.
async function cpuOver(ms) { const t = ticks(); await sleep(ms); return ((ticks() - t) / hz) / (ms / 1000); }
const idle = await cpuOver(seconds * 1000);
const pages = [];
for (let i = 0; i < 20; i++) {
  const p = await openSocket(remotePort);
  p.send(JSON.stringify({ pin: PIN }));
  await p.next((m) => m.auth === "ok");
  pages.push(p);
}
let step = 0;
const mover = setInterval(() => pages.forEach((p, i) => p.send(JSON.stringify({ set: "1", v: String((step++ * 37 + i) % 5119) }))), 50);
const logBefore = log.length;
const busy = await cpuOver(seconds * 1000);
clearInterval(mover);
// The status line (every 10 s without a terminal) during the busy time.
const rates = [...log.slice(logBefore).matchAll(/(\d+) passes\/s/g)].map((m) => Number(m[1]));
pages.forEach((p) => p.socket.destroy());

// 3. The page.
const t0 = process.hrtime.bigint();
const page = await new Promise((res) => {
  const s = net.connect(remotePort, "127.0.0.1");
  let d = Buffer.alloc(0);
  s.on("data", (x) => (d = Buffer.concat([d, x])));
  s.on("close", () => res(d));
  s.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
});
const loadMs = Number(process.hrtime.bigint() - t0) / 1e6;

show.kill("SIGTERM");
await new Promise((r) => show.on("exit", r));
feed.destroy();
fs.rmSync(home, { recursive: true, force: true });
const body = page.length - page.indexOf("\r\n\r\n") - 4;
console.log(`fader -> NetworkServer: median ${median.toFixed(1)} ms, p99 ${p99.toFixed(1)} ms (300 moves)`);
console.log(`show CPU: ${(idle * 100).toFixed(1)} % of a core without pages, ${(busy * 100).toFixed(1)} % with 20 pages at 20 Hz each (+${((busy - idle) * 100).toFixed(1)} points)`);
console.log(`passes/s with 20 pages: ${rates.length ? rates.join(", ") : "no status line (run 11 s or more)"}`);
console.log(`page: ${body} bytes, GET / in ${loadMs.toFixed(1)} ms`);
