// Writes the small AVM1 movies (SWF 8) that the player test loads. There is
// no ActionScript 2 compiler in Debian, and a checked-in binary would say
// nothing; this writer puts together the header, one DoAction tag and the
// handful of actions such a movie needs. Each movie does what an
// ActionScript 2 movie does to read our files:
//
//   System.useCodepage = <codepage>;          // only when asked for
//   var lv = new LoadVars();
//   lv.onLoad = function (ok) {
//     fscommand("loaded", ok);
//     fscommand("codepage", System.useCodepage);   // only when set
//     for (var k in this) fscommand("var:" + k, this[k]);
//     fscommand("done", "");
//   };
//   lv.load(<file>);
//
// fscommand reaches the page that holds the player, which records what the
// movie saw.
"use strict";

const ACTION = {
  end: 0x00, play: 0x06, stop: 0x07, typeOf: 0x44, gotoFrame: 0x81, pop: 0x17, getVariable: 0x1c, setVariable: 0x1d, newObject: 0x40, add2: 0x47,
  getMember: 0x4e, setMember: 0x4f, callMethod: 0x52, enumerate2: 0x55, equals2: 0x49,
  not: 0x12, storeRegister: 0x87, push: 0x96, jump: 0x99, getUrl2: 0x9a, defineFunction: 0x9b, if: 0x9d,
};

const u16 = (n) => Buffer.from([n & 0xff, (n >> 8) & 0xff]);
const u32 = (n) => Buffer.from([n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff, (n >>> 24) & 0xff]);
// Strings of a movie: UTF-8 from SWF 6 on, the Windows code page before
// (latin1 here, which is code page 1252 from 0xA0 on).
let stringCoding = "utf8";
const cstring = (s) => Buffer.concat([Buffer.from(s, stringCoding), Buffer.from([0])]);

// An action record: its code, and for codes from 0x80 on, a length and data.
function action(code, data) {
  if (code < 0x80) return Buffer.from([code]);
  return Buffer.concat([Buffer.from([code]), u16(data.length), data]);
}

// ActionPush of strings, whole numbers, booleans, null and registers.
function push(...values) {
  const parts = values.map((v) => {
    if (typeof v === "string") return Buffer.concat([Buffer.from([0]), cstring(v)]);
    if (typeof v === "number") return Buffer.concat([Buffer.from([7]), u32(v)]);
    if (typeof v === "boolean") return Buffer.from([5, v ? 1 : 0]);
    if (v === null) return Buffer.from([2]);
    if (v && typeof v.register === "number") return Buffer.from([4, v.register]);
    throw new Error(`cannot push ${v}`);
  });
  return action(ACTION.push, Buffer.concat(parts));
}

const simple = (code) => action(code);
const branch = (code, offset) => action(code, Buffer.from([offset & 0xff, (offset >> 8) & 0xff]));

// fscommand(command, <what the code pushes>), as the compiler writes it.
function fscommandOf(command, pushTarget) {
  return Buffer.concat([push(`FSCommand:${command}`), pushTarget, action(ACTION.getUrl2, Buffer.from([0]))]);
}

function onLoadBody(codepage) {
  const r0 = { register: 0 };
  const loopBody = Buffer.concat([
    push("FSCommand:var:", r0),
    simple(ACTION.add2),
    push("this"),
    simple(ACTION.getVariable),
    push(r0),
    simple(ACTION.getMember),
    action(ACTION.getUrl2, Buffer.from([0])),
  ]);
  const jumpBack = 5; // the size of the Jump record
  const test = Buffer.concat([
    action(ACTION.storeRegister, Buffer.from([0])),
    push(null),
    simple(ACTION.equals2),
  ]);
  const ifRecord = branch(ACTION.if, loopBody.length + jumpBack);
  const loop = Buffer.concat([test, ifRecord, loopBody]);
  const jump = branch(ACTION.jump, -(loop.length + jumpBack));
  return Buffer.concat([
    fscommandOf("loaded", Buffer.concat([push("ok"), simple(ACTION.getVariable)])),
    // What System.useCodepage reads, so that a report shows it was set.
    codepage ? fscommandOf("codepage", Buffer.concat([push("System"), simple(ACTION.getVariable),
      push("useCodepage"), simple(ACTION.getMember)])) : Buffer.alloc(0),
    push("this"),
    simple(ACTION.getVariable),
    simple(ACTION.enumerate2),
    loop,
    jump,
    fscommandOf("done", push("")),
  ]);
}

function actions(file, codepage) {
  const body = onLoadBody(codepage);
  const define = action(ACTION.defineFunction, Buffer.concat([cstring(""), u16(1), cstring("ok"), u16(body.length)]));
  return Buffer.concat([
    codepage ? Buffer.concat([push("System"), simple(ACTION.getVariable), push("useCodepage", true),
      simple(ACTION.setMember)]) : Buffer.alloc(0),
    push("lv", 0, "LoadVars"),
    simple(ACTION.newObject),
    simple(ACTION.setVariable),
    push("lv"),
    simple(ACTION.getVariable),
    push("onLoad"),
    define,
    body,
    simple(ACTION.setMember),
    push(file, 1, "lv"),
    simple(ACTION.getVariable),
    push("load"),
    simple(ACTION.callMethod),
    simple(ACTION.pop),
    simple(ACTION.end),
  ]);
}

function tag(code, data) {
  if (data.length < 0x3f) return Buffer.concat([u16((code << 6) | data.length), data]);
  return Buffer.concat([u16((code << 6) | 0x3f), u32(data.length), data]);
}

// Fields of whole bits, most significant first, as shapes and rectangles
// pack them; [value, bits] pairs, negative values as two's complement.
function bitFields(fields) {
  let value = 0n;
  let total = 0;
  for (const [field, bits] of fields) {
    value = (value << BigInt(bits)) | (BigInt(field) & ((1n << BigInt(bits)) - 1n));
    total += bits;
  }
  const bytes = Math.ceil(total / 8);
  value <<= BigInt(bytes * 8 - total);
  const out = Buffer.alloc(bytes);
  for (let i = bytes - 1; i >= 0; i--) {
    out[i] = Number(value & 0xffn);
    value >>= 8n;
  }
  return out;
}

// A RECT of 15-bit fields, in twips: the stage is rect(550 * 20, 400 * 20).
function rect(xMax, yMax, xMin = 0, yMin = 0) {
  return bitFields([[15, 5], [xMin, 15], [xMax, 15], [yMin, 15], [yMax, 15]]);
}

// A whole movie that loads the file and reports every variable it sees.
function movie(file, { codepage = false } = {}) {
  const body = Buffer.concat([
    rect(550 * 20, 400 * 20),
    Buffer.from([0, 12]), // 12 frames a second
    u16(1), // one frame
    tag(69, u32(0)), // FileAttributes: ActionScript 1 and 2
    tag(9, Buffer.from([0xff, 0xff, 0xff])), // white background
    tag(12, actions(file, codepage)), // DoAction
    tag(1, Buffer.alloc(0)), // ShowFrame
    tag(0, Buffer.alloc(0)), // End
  ]);
  return Buffer.concat([Buffer.from("FWS"), Buffer.from([8]), u32(8 + body.length), body]);
}

// What a Flash 5 game does with this program: in its first frame, each
// fscommand("exec", text) of the list and then, in the same frame,
// loadVariablesNum(load, 0); then it waits, a frame at a time, until the
// variable wait is defined, and reports each variable of show:
//
//   fscommand("exec", <text>);  ...                  // frame 1
//   loadVariablesNum(<load>, 0);
//   if (typeof(<wait>) != "undefined") {             // frame 2
//     fscommand("seen:" + name, name); ...  fscommand("done", ""); stop();
//   }
//   gotoAndPlay(2);                                  // frame 3
//
// Without load, it reports "done" right after the execs. Version 5 is what
// a Flash 5 game is; its strings are in the Windows code page.
function gameMovie({ execs = [], load = null, wait = null, show = [], version = 5 }) {
  stringCoding = version <= 5 ? "latin1" : "utf8";
  try {
    return gameMovieBody({ execs, load, wait, show, version });
  } finally {
    stringCoding = "utf8";
  }
}

function gameMovieBody({ execs, load, wait, show, version }) {
  const first = [...execs.map((text) => fscommandOf("exec", push(text)))];
  const report = Buffer.concat([
    ...show.map((name) => fscommandOf(`seen:${name}`, Buffer.concat([push(name), simple(ACTION.getVariable)]))),
    fscommandOf("done", push("")),
    simple(ACTION.stop),
  ]);
  const frames = [];
  if (load === null) {
    frames.push(Buffer.concat([...first, report, simple(ACTION.end)]));
  } else {
    // GetURL2 with LoadVariablesFlag (the high bit) and a level as target.
    first.push(push(load, "_level0"), action(ACTION.getUrl2, Buffer.from([0x80])));
    const undefinedYet = Buffer.concat([
      push(wait), simple(ACTION.getVariable), simple(ACTION.typeOf), push("undefined"), simple(ACTION.equals2),
    ]);
    frames.push(Buffer.concat([...first, simple(ACTION.end)]));
    frames.push(Buffer.concat([undefinedYet, branch(ACTION.if, report.length), report, simple(ACTION.end)]));
    frames.push(Buffer.concat([action(ACTION.gotoFrame, u16(1)), simple(ACTION.play), simple(ACTION.end)]));
  }
  return wholeMovie(version, frames);
}

// A movie that loads one file of each kind a game loads, as Flash 6 movies
// do, and reports "done" once the ones it can see have come:
//
//   loadMovieNum(<clip>, 1);     // a movie; it sets _level0.fromClip
//   loadMovieNum(<image>, 2);    // a JPEG
//   xml = new XML(); xml.load(<xml>);
//   sound = new Sound(); sound.loadSound(<sound>, false);
//   loadVariablesNum(<text>, 0); // sets fromText
//   // frame 2, until all three are there:
//   if (_level0.fromClip && fromText && xml.loaded) { fscommand("seen:...", ...); fscommand("done", ""); stop(); }
//   // frame 3: gotoAndPlay(2)
function loaderMovie({ clip, image, xml, sound, text }) {
  const newObject = (name, type) => Buffer.concat([push(name, 0, type), simple(ACTION.newObject), simple(ACTION.setVariable)]);
  const callOn = (object, method, ...args) => Buffer.concat([push(...[...args].reverse(), args.length, object),
    simple(ACTION.getVariable), push(method), simple(ACTION.callMethod), simple(ACTION.pop)]);
  const member = (object, name) => Buffer.concat([push(object), simple(ACTION.getVariable), push(name), simple(ACTION.getMember)]);
  const first = Buffer.concat([
    push(clip, "_level1"), action(ACTION.getUrl2, Buffer.from([0])),
    push(image, "_level2"), action(ACTION.getUrl2, Buffer.from([0])),
    newObject("xml", "XML"), callOn("xml", "load", xml),
    newObject("sound", "Sound"), callOn("sound", "loadSound", sound, false),
    push(text, "_level0"), action(ACTION.getUrl2, Buffer.from([0x80])),
    simple(ACTION.end),
  ]);
  const report = Buffer.concat([
    fscommandOf("seen:fromClip", member("_level0", "fromClip")),
    fscommandOf("seen:fromText", Buffer.concat([push("fromText"), simple(ACTION.getVariable)])),
    fscommandOf("seen:xml", Buffer.concat([member("xml", "firstChild"), push("nodeName"), simple(ACTION.getMember)])),
    fscommandOf("done", push("")),
    simple(ACTION.stop),
  ]);
  // Each test that finds its value missing skips what follows it: the
  // report. (A string is no truth value in SWF 6: "yes" counts as false.)
  const undefinedYet = (value) => Buffer.concat([value, simple(ACTION.typeOf), push("undefined"), simple(ACTION.equals2)]);
  const missing = [
    undefinedYet(member("_level0", "fromClip")),
    undefinedYet(Buffer.concat([push("fromText"), simple(ACTION.getVariable)])),
    Buffer.concat([member("xml", "loaded"), simple(ACTION.not)]),
  ];
  let second = report;
  for (const test of missing.reverse()) second = Buffer.concat([test, branch(ACTION.if, second.length), second]);
  const frames = [first, Buffer.concat([second, simple(ACTION.end)]),
    Buffer.concat([action(ACTION.gotoFrame, u16(1)), simple(ACTION.play), simple(ACTION.end)])];
  return wholeMovie(6, frames);
}

// The movie loadMovieNum brings in: it tells the main movie it ran.
function clipMovie() {
  return wholeMovie(6, [Buffer.concat([push("_level0"), simple(ACTION.getVariable), push("fromClip", "yes"),
    simple(ACTION.setMember), simple(ACTION.stop), simple(ACTION.end)])]);
}

// A movie of the frames' actions; the tags of before come first (what the
// first frame shows).
function wholeMovie(version, frames, before = []) {
  const body = Buffer.concat([
    rect(550 * 20, 400 * 20),
    Buffer.from([0, 12]),
    u16(frames.length),
    tag(9, Buffer.from([0xff, 0xff, 0xff])),
    ...before,
    ...frames.flatMap((actions_) => [tag(12, actions_), tag(1, Buffer.alloc(0))]),
    tag(0, Buffer.alloc(0)),
  ]);
  return Buffer.concat([Buffer.from("FWS"), Buffer.from([version]), u32(8 + body.length), body]);
}

// A Flash 6 movie whose frames each send the fscommands listed for them, in
// order, and after the last go on at frame loopTo (counted from 0):
// scriptedMovie([[["tick", ""]], [["quit", ""]], [["tick", ""]]], 2). Where
// keyDown lists fscommands, the first frame also sends them at every key:
//   keys = new Object(); keys.onKeyDown = function () { fscommand(...); ... };
//   Key.addListener(keys);
function scriptedMovie(frames, loopTo = 0, { keyDown = null } = {}) {
  const send = (commands) => commands.map(([command, arg]) => fscommandOf(command, push(arg)));
  const actions_ = frames.map((commands) => Buffer.concat([...send(commands), simple(ACTION.end)]));
  if (keyDown) {
    const body = Buffer.concat(send(keyDown));
    actions_[0] = Buffer.concat([push("keys", 0, "Object"), simple(ACTION.newObject), simple(ACTION.setVariable),
      push("keys"), simple(ACTION.getVariable), push("onKeyDown"),
      action(ACTION.defineFunction, Buffer.concat([cstring(""), u16(0), u16(body.length)])), body,
      simple(ACTION.setMember),
      push("keys"), simple(ACTION.getVariable), push(1, "Key"), simple(ACTION.getVariable), push("addListener"),
      simple(ACTION.callMethod), simple(ACTION.pop), actions_[0]]);
  }
  actions_.push(Buffer.concat([action(ACTION.gotoFrame, u16(loopTo)), simple(ACTION.play), simple(ACTION.end)]));
  return wholeMovie(6, actions_);
}

// A Flash 6 movie that counts its visits in a shared object, as a game
// keeps its progress, and reports the count:
//
//   so = SharedObject.getLocal(<name>[, <localPath>]);
//   d = so.data;
//   if (typeof(d.visits) == "undefined") d.visits = 0;
//   d.visits = d.visits + 1;
//   d.filler = <filler> x 3;             // only where given: a larger save
//   so.flush();                          // only where asked for
//   fscommand("seen:visits", d.visits);
//   so.clear();                          // only where asked for
//   fscommand("done", ""); stop();
function visitsMovie({ name, localPath = null, flush = true, clear = false, filler = null }) {
  const args = localPath === null ? [name] : [name, localPath];
  const getVar = (v) => Buffer.concat([push(v), simple(ACTION.getVariable)]);
  const skipSet = Buffer.concat([getVar("d"), push("visits", 0), simple(ACTION.setMember)]);
  const frame = Buffer.concat([
    push("so", ...[...args].reverse(), args.length, "SharedObject"), simple(ACTION.getVariable), push("getLocal"),
    simple(ACTION.callMethod), simple(ACTION.setVariable),
    push("d"), getVar("so"), push("data"), simple(ACTION.getMember), simple(ACTION.setVariable),
    getVar("d"), push("visits"), simple(ACTION.getMember), simple(ACTION.typeOf), push("undefined"),
    simple(ACTION.equals2), simple(ACTION.not), branch(ACTION.if, skipSet.length), skipSet,
    getVar("d"), push("visits"), getVar("d"), push("visits"), simple(ACTION.getMember), push(1), simple(ACTION.add2),
    simple(ACTION.setMember),
    // Three times the filler: one push holds at most 64 KiB.
    filler === null ? Buffer.alloc(0) : Buffer.concat([getVar("d"), push("filler", filler, filler), simple(ACTION.add2),
      push(filler), simple(ACTION.add2), simple(ACTION.setMember)]),
    flush ? Buffer.concat([push(0, "so"), simple(ACTION.getVariable), push("flush"), simple(ACTION.callMethod),
      simple(ACTION.pop)]) : Buffer.alloc(0),
    fscommandOf("seen:visits", Buffer.concat([getVar("d"), push("visits"), simple(ACTION.getMember)])),
    clear ? Buffer.concat([push(0, "so"), simple(ACTION.getVariable), push("clear"), simple(ACTION.callMethod),
      simple(ACTION.pop)]) : Buffer.alloc(0),
    fscommandOf("done", push("")),
    simple(ACTION.stop),
    simple(ACTION.end),
  ]);
  return wholeMovie(6, [frame]);
}

// A Flash 6 movie that only loads another into level 1:
// loadMovieNum(<file>, 1); stop();
function levelLoaderMovie(file) {
  return wholeMovie(6, [Buffer.concat([push(file, "_level1"), action(ACTION.getUrl2, Buffer.from([0])),
    simple(ACTION.stop), simple(ACTION.end)])]);
}

// A Flash 6 movie with a button, as a game's start button is made: a grey
// rectangle of the stage's middle (150..400 x 100..300 pixels) that sends
// fscommand("press") when pressed and fscommand("release") when released
// over it. Every mouse button's release anywhere also sends "mouseup" (a
// mouse listener), so a test knows when a click has been handled. The first
// frame says "ready" and stops:
//
//   on (press) { fscommand("press", ""); }
//   on (release) { fscommand("release", ""); }
//   mice = new Object(); mice.onMouseUp = function () { fscommand("mouseup", ""); };
//   Mouse.addListener(mice);
//   fscommand("ready", ""); stop();
function buttonMovie() {
  const [left, top, right, bottom] = [150 * 20, 100 * 20, 400 * 20, 300 * 20];
  const edge = (vertical, delta) => [[1, 1], [1, 1], [14, 4], [0, 1], [vertical ? 1 : 0, 1], [delta, 16]];
  const shape = Buffer.concat([
    u16(1), rect(right, bottom, left, top),
    Buffer.from([1, 0x00, 0x99, 0x99, 0x99]), // one fill: solid grey
    Buffer.from([0]), // no lines
    Buffer.from([0x10]), // one bit for fill styles, none for lines
    bitFields([
      [0, 1], [0, 1], [0, 1], [0, 1], [1, 1], [1, 1], [16, 5], [left, 16], [top, 16], [1, 1], // move, fill 1
      ...edge(false, right - left), ...edge(true, bottom - top), ...edge(false, left - right), ...edge(true, top - bottom),
      [0, 6], // end of shape
    ]),
  ]);
  // The shape in every state: up, over, down and hit area; placed as is.
  const record = Buffer.concat([Buffer.from([0x0f]), u16(1), u16(1), Buffer.from([0x00, 0x00])]);
  const condition = (flags, body, last) => {
    const actions_ = Buffer.concat([body, simple(ACTION.end)]);
    return Buffer.concat([u16(last ? 0 : 4 + actions_.length), Buffer.from([flags, 0]), actions_]);
  };
  const conditions = Buffer.concat([
    condition(0x04, fscommandOf("press", push("")), false), // over, up to over, down
    condition(0x08, fscommandOf("release", push("")), true), // over, down to over, up
  ]);
  const button = Buffer.concat([u16(2), Buffer.from([0]), u16(2 + record.length + 1), record, Buffer.from([0]),
    conditions]);
  const placed = Buffer.concat([Buffer.from([0x06]), u16(1), u16(2), Buffer.from([0x00])]);
  const listener = fscommandOf("mouseup", push(""));
  const first = Buffer.concat([
    push("mice", 0, "Object"), simple(ACTION.newObject), simple(ACTION.setVariable),
    push("mice"), simple(ACTION.getVariable), push("onMouseUp"),
    action(ACTION.defineFunction, Buffer.concat([cstring(""), u16(0), u16(listener.length)])), listener,
    simple(ACTION.setMember),
    push("mice"), simple(ACTION.getVariable), push(1, "Mouse"), simple(ACTION.getVariable), push("addListener"),
    simple(ACTION.callMethod), simple(ACTION.pop),
    fscommandOf("ready", push("")), simple(ACTION.stop), simple(ACTION.end),
  ]);
  return wholeMovie(6, [first], [tag(2, shape), tag(34, button), tag(26, placed)]);
}

module.exports = { movie, gameMovie, loaderMovie, clipMovie, scriptedMovie, visitsMovie, levelLoaderMovie, buttonMovie };
