// HTTP as a hostile or careless client speaks it: bytes sent as they stand,
// the answer read as it comes. Shared by the tests that talk to scores-web
// without a browser.
"use strict";

const net = require("net");

// Only catches a hang: what it bounds takes seconds on a quiet machine.
const HANG = 120000;

// Sends bytes as they stand (no client tidies the path or the headers) and
// gives what came back before the server closed or the client gave up. The
// bytes go in small pieces, and no more once the server has answered: a
// server that refuses a long request answers before it has read it all, and
// a reset for bytes it never read must not swallow that answer. The client
// ends its side once all is sent, unless end is false: a browser keeps it
// open until the answer is in (a server may close a connection whose client
// has ended its side, and the answer to a command with it).
function raw(port, bytes, { host = "127.0.0.1", wait = HANG, end = true } = {}) {
  const data = Buffer.from(bytes, typeof bytes === "string" ? "latin1" : undefined);
  return new Promise((resolve, reject) => {
    const socket = net.connect({ port, host });
    const chunks = [];
    let sent = 0;
    let closed = false;
    const timer = setTimeout(() => socket.destroy(), wait);
    const send = () => {
      if (closed || chunks.length) return;
      if (sent >= data.length) return end ? socket.end() : undefined;
      const piece = data.subarray(sent, sent + 16384);
      sent += piece.length;
      socket.write(piece, () => setTimeout(send, 1));
    };
    socket.on("connect", send);
    socket.on("data", (d) => chunks.push(d));
    socket.on("error", (error) => {
      if (error.code !== "EPIPE" && error.code !== "ECONNRESET") reject(error);
    });
    socket.on("close", () => { closed = true; clearTimeout(timer); resolve(answer(Buffer.concat(chunks))); });
  });
}

function answer(bytes) {
  const text = bytes.toString("latin1");
  const [head, ...rest] = text.split("\r\n\r\n");
  const [statusLine, ...lines] = head.split("\r\n");
  const headers = {};
  for (const line of lines) {
    const colon = line.indexOf(":");
    if (colon > 0) headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
  }
  const status = Number((/^HTTP\/1\.[01] (\d{3})/.exec(statusLine) || [])[1] || 0);
  return { status, headers, body: rest.join("\r\n\r\n") };
}

function request(server, method, target, { headers = {}, body = "", wait } = {}) {
  const all = { Host: `127.0.0.1:${server.port}`, Connection: "close", ...headers };
  if (body !== "" || method === "POST") all["Content-Length"] = Buffer.byteLength(body);
  const head = [`${method} ${target} HTTP/1.1`, ...Object.entries(all).filter(([, v]) => v !== null).map(([k, v]) => `${k}: ${v}`)];
  return raw(server.port, Buffer.concat([Buffer.from(head.join("\r\n") + "\r\n\r\n"), Buffer.from(body)]), { wait, end: false });
}

// A command as the server's own page sends it (server: {port, secret}).
function command(server, text, headers = {}) {
  return request(server, "POST", `/${server.secret}/.scores-web/exec`, {
    headers: { Origin: `http://127.0.0.1:${server.port}`, "Sec-Fetch-Site": "same-origin",
      "Content-Type": "text/plain;charset=UTF-8", ...headers },
    body: text,
  });
}

module.exports = { raw, answer, request, command, HANG };
