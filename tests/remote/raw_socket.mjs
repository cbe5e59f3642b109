// A bare WebSocket client over node's net module: it can send what no browser
// sends (oversized or malformed frames) and can stop reading.
import net from "node:net";
import crypto from "node:crypto";

export function frame(opcode, payload, { mask = true, rsv = 0 } = {}) {
  const data = Buffer.isBuffer(payload) ? payload : Buffer.from(payload);
  let head;
  if (data.length < 126) {
    head = Buffer.from([0x80 | rsv | opcode, (mask ? 0x80 : 0) | data.length]);
  } else if (data.length < 65536) {
    head = Buffer.alloc(4);
    head[0] = 0x80 | rsv | opcode;
    head[1] = (mask ? 0x80 : 0) | 126;
    head.writeUInt16BE(data.length, 2);
  } else {
    head = Buffer.alloc(10);
    head[0] = 0x80 | rsv | opcode;
    head[1] = (mask ? 0x80 : 0) | 127;
    head.writeBigUInt64BE(BigInt(data.length), 2);
  }
  if (!mask) return Buffer.concat([head, data]);
  const key = crypto.randomBytes(4);
  const body = Buffer.from(data);
  for (let i = 0; i < body.length; i++) body[i] ^= key[i & 3];
  return Buffer.concat([head, key, body]);
}

// Connects and upgrades; resolves with {socket, messages, closed, send, next}.
export function openSocket(port, { origin } = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1");
    const key = crypto.randomBytes(16).toString("base64");
    let buffer = Buffer.alloc(0);
    let upgraded = false;
    const client = { socket, messages: [], closed: false, closeCode: 0, waiters: [] };
    client.send = (text) => socket.write(frame(1, text));
    client.raw = (bytes) => socket.write(bytes);
    // The next text message that satisfies test (or any), within ms.
    client.next = (test = () => true, ms = 5000) =>
      new Promise((res, rej) => {
        const found = client.messages.findIndex(test);
        if (found >= 0) return res(client.messages.splice(found, 1)[0]);
        const timer = setTimeout(() => rej(new Error("no message in time")), ms);
        client.waiters.push({ test, res: (m) => { clearTimeout(timer); res(m); } });
      });
    client.whenClosed = (ms = 5000) =>
      new Promise((res, rej) => {
        if (client.closed) return res(client.closeCode);
        const timer = setTimeout(() => rej(new Error("still open")), ms);
        socket.once("close", () => { clearTimeout(timer); res(client.closeCode); });
      });
    const deliver = (text) => {
      let m;
      try { m = JSON.parse(text); } catch { return; }
      const w = client.waiters.findIndex((x) => x.test(m));
      if (w >= 0) client.waiters.splice(w, 1)[0].res(m);
      else client.messages.push(m);
    };
    socket.on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      if (!upgraded) {
        const end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const head = buffer.subarray(0, end).toString();
        buffer = buffer.subarray(end + 4);
        if (!head.startsWith("HTTP/1.1 101")) { reject(new Error("refused: " + head.split("\r\n")[0])); socket.destroy(); return; }
        upgraded = true;
        resolve(client);
      }
      for (;;) {
        if (buffer.length < 2) return;
        let len = buffer[1] & 0x7f, at = 2;
        if (len === 126) { if (buffer.length < 4) return; len = buffer.readUInt16BE(2); at = 4; }
        else if (len === 127) { if (buffer.length < 10) return; len = Number(buffer.readBigUInt64BE(2)); at = 10; }
        if (buffer.length < at + len) return;
        const opcode = buffer[0] & 0x0f, body = buffer.subarray(at, at + len);
        buffer = buffer.subarray(at + len);
        if (opcode === 1) deliver(body.toString());
        else if (opcode === 8) { client.closeCode = body.length >= 2 ? body.readUInt16BE(0) : 1005; socket.end(); }
      }
    });
    socket.on("close", () => { client.closed = true; if (!upgraded) reject(new Error("closed before the upgrade")); });
    socket.on("error", () => {});
    socket.write(
      `GET /ws HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
        `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n` +
        (origin ? `Origin: ${origin}\r\n` : "") + "\r\n");
  });
}
