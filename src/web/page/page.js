"use strict";
// Plays the movie in Ruffle and carries out its fscommands. An exec goes to
// the server as a synchronous request, so that a load the movie starts after
// it, even in the same frame, reads the file as the command left it.

const own = document.body.dataset.own;
const movie = document.body.dataset.movie; // percent-encoded, as the address of the file
const byId = (id) => document.getElementById(id);

// The program's reports, one modal dialog at a time, as its message boxes.
const dialogs = [];
function showNext() {
  const dialog = byId("report");
  if (dialog.open || dialogs.length === 0) return;
  const [caption, text] = dialogs.shift();
  byId("caption").textContent = caption;
  // The message box's lines are separated by CR.
  byId("text").textContent = text.replace(/\r\n?/g, "\n");
  dialog.showModal();
}
function show(caption, text) {
  dialogs.push([caption, text]);
  showNext();
}
byId("report").addEventListener("close", () => {
  showNext();
  // The last one closed: the keys are the movie's again.
  if (!byId("report").open) document.querySelector("ruffle-player")?.focus();
});
byId("ok").addEventListener("click", () => byId("report").close());

// While a report is open it owns the keys and clicks, as a message box does:
// Enter and Space press OK, Escape closes it, and nothing reaches the movie
// (Ruffle listens on the window and would take Enter before the button saw
// it). These listeners are the window's first, made before Ruffle's.
const heldKeys = new Set(); // pressed while a report was open: their release is the report's too
function ownsInput(event) {
  const dialog = byId("report");
  if (event.type === "keyup" && heldKeys.delete(event.code)) return true;
  if (!dialog.open) return false;
  if (event.type.startsWith("key")) {
    if (event.type === "keydown") {
      heldKeys.add(event.code);
      if (["Enter", "NumpadEnter", "Space", "Escape"].includes(event.code)) dialog.close();
    }
    return true;
  }
  // A click in the report is the report's own; anywhere else nobody's.
  return !dialog.contains(event.target);
}
for (const type of ["keydown", "keyup", "keypress", "pointerdown", "pointerup", "mousedown", "mouseup", "click",
  "wheel", "touchstart", "touchend"]) {
  addEventListener(type, (event) => {
    if (!ownsInput(event)) return;
    event.stopImmediatePropagation();
    event.preventDefault();
  }, { capture: true });
}

// A folder's path as a player copies it: wrapped where it is long, with a
// button that puts it on the clipboard.
function pathWithCopy(path) {
  const shown = document.createElement("code");
  shown.className = "path";
  shown.textContent = path;
  const copy = document.createElement("button");
  copy.className = "copy";
  copy.textContent = "Pfad kopieren";
  copy.addEventListener("click", () => {
    navigator.clipboard.writeText(path).then(() => { copy.textContent = "kopiert"; }, () => {});
  });
  return [shown, " ", copy];
}

// A word that needs no answer, in a corner, for a while; one that names
// where the tables are kept stays longer, for its path to be copied.
let noticeTimer;
function notice(text) {
  const box = byId("notice");
  const kept = /^(.*aufbewahrt: )(\/.*)$/s.exec(text);
  if (kept) {
    box.replaceChildren(kept[1], ...pathWithCopy(kept[2]));
  } else {
    box.textContent = text;
  }
  box.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { box.hidden = true; }, kept ? 30000 : 10000);
}
// What saves.js has to say about the game's saves, now and later.
window.scoresNotice = notice;
for (const text of window.scoresNoticesWaiting || []) notice(text);

function serverGone() {
  show("scores-web", "scores-web läuft nicht mehr, darum wurde dieser Eintrag nicht gespeichert.\n\n" +
    "Starte scores-web mit dem Spiel wieder und öffne die Adresse, die es dann nennt.");
}

function exec(text) {
  const request = new XMLHttpRequest();
  request.open("POST", own + "exec", false);
  request.setRequestHeader("Content-Type", "text/plain;charset=UTF-8");
  try {
    request.send(text);
  } catch {
    serverGone(); // what the browser says would hold the address
    return;
  }
  if (request.status === 503) {
    serverGone();
    return;
  }
  if (request.status !== 200) {
    show("scores-web", "scores-web hat den Befehl abgelehnt (" + request.status + ").");
    return;
  }
  const outcome = JSON.parse(request.responseText);
  if (outcome.notice) notice(outcome.notice);
  for (const dialog of outcome.dialogs) show(dialog.caption, dialog.text);
}

// Full screen needs a click or a key first: a request made before one is
// kept and carried out at the next, which still reaches the movie.
let fullscreenWanted = false;
function enterFullscreen() {
  fullscreenWanted = false;
  document.documentElement.requestFullscreen().catch(() => { fullscreenWanted = true; });
}
function fullscreen(on) {
  if (!on) {
    fullscreenWanted = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  } else if (navigator.userActivation && !navigator.userActivation.isActive) {
    fullscreenWanted = true;
  } else {
    enterFullscreen();
  }
}
for (const type of ["pointerdown", "keydown", "click"]) {
  addEventListener(type, () => { if (fullscreenWanted) enterFullscreen(); }, { capture: true });
}

// The panel of the game's tables: each as a table a player reads (its places
// with an entry, or the settings), with a download of the file exactly as
// stored beside it, looked up afresh whenever it is opened.
function element(tag, text, className) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  if (className) made.className = className;
  return made;
}
async function fillPanel() {
  const panel = byId("panel");
  let content;
  try {
    const answer = await fetch(own + "tables");
    content = await answer.json();
  } catch {
    panel.replaceChildren(element("p", "scores-web läuft nicht mehr."));
    return;
  }
  const parts = [];
  if (content.kept) {
    const where = element("p", "In den Ordner des Spiels kann nicht geschrieben werden; " +
      "seine Bestenlisten werden hier aufbewahrt: ", "where");
    where.append(...pathWithCopy(content.kept));
    parts.push(where);
  }
  if (content.files.length === 0) parts.push(element("p", "Noch keine Bestenlisten."));
  for (const file of content.files) {
    const heading = element("h2", file.name + " ");
    if (file.kept) heading.append(element("span", "(aufbewahrt) ", "where"));
    const link = element("a", "herunterladen");
    link.href = encodeURIComponent(file.name);
    link.download = file.name;
    heading.append(link);
    if (file.rows.length === 0) {
      parts.push(heading, element("p", file.name === "config.dat" ? "Noch keine Einstellungen." : "Noch kein Eintrag.",
        "where"));
      continue;
    }
    const table = element("table", undefined, file.columns[0] === "Platz" ? "places" : "settings");
    const head = element("tr");
    for (const column of file.columns) head.append(element("th", column));
    table.append(head);
    for (const row of file.rows) {
      const line = element("tr");
      for (const value of row) line.append(element("td", value));
      table.append(line);
    }
    parts.push(heading, table);
  }
  parts.push(element("h3", "Spielstände"));
  if (content.saves.length === 0) parts.push(element("p", "Noch keine Spielstände."));
  for (const save of content.saves) {
    const row = element("p", save.key + " ", "save");
    row.append(element("span", `(${save.size} Bytes, ${new Date(save.changed * 1000).toLocaleString("de-DE")}) `, "where"));
    const link = element("a", "herunterladen");
    link.href = own + "savefile/" + save.key.split("/").map(encodeURIComponent).join("/");
    link.download = save.key.split("/").pop() + ".sol";
    const remove = element("button", "entfernen");
    remove.addEventListener("click", () => changeSave(save.key, null));
    row.append(link, " ", remove);
    parts.push(row);
  }
  const putIn = element("label", "Spielstand einspielen (.sol): ");
  const file = element("input");
  file.type = "file";
  file.accept = ".sol";
  file.addEventListener("change", async () => {
    const bytes = new Uint8Array(await file.files[0].arrayBuffer());
    // The save's name is the .sol's own; it belongs to the page's movie.
    const length = bytes.length >= 18 ? (bytes[16] << 8) | bytes[17] : 0;
    const name = new TextDecoder().decode(bytes.subarray(18, 18 + length));
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    changeSave(movie + "/" + name, btoa(binary));
  });
  putIn.append(file);
  parts.push(putIn);
  panel.replaceChildren(...parts);
}

// A save put in or removed: the movie goes first (Ruffle writes what it
// holds), then the change is kept, then the game starts again and sees it.
async function changeSave(save, value) {
  player.remove();
  await new Promise((resolve) => setTimeout(resolve, 200));
  await window.scoresSaves.settled();
  if (await window.scoresSaves.change(save, value)) {
    location.reload();
  } else {
    byId("ended").hidden = false; // the notice says why; the game starts again from here
  }
}
byId("tables").addEventListener("toggle", () => { if (byId("tables").open) fillPanel(); });

window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, openUrlMode: "deny",
  publicPath: own + "ruffle/", polyfills: false,
};
const player = window.RufflePlayer.newest().createPlayer();
// Where the browser draws without a graphics card, Ruffle 0.6.0 lays a
// darkened notice about hardware acceleration over the movie at the first
// pointer over it, and the next click anywhere only closes the notice: a
// player's first click on the game's start button would do nothing. The
// game plays as well without a card, so the notice never shows (Ruffle has
// no setting for it; the rule names its element in the player's own tree).
const withoutNotice = new CSSStyleSheet();
withoutNotice.replaceSync("#hardware-acceleration-modal { display: none !important; }");
player.shadowRoot.adoptedStyleSheets = [...player.shadowRoot.adoptedStyleSheets, withoutNotice];

// The stage fills the window with the movie's shape kept, and follows it.
// The panel's button covers nothing of the movie (nor the notices Ruffle
// shows at the movie's top): it sits where the movie leaves room beside or
// above it, and where the movie would fill the window, the movie leaves it a
// strip at the top.
let stage = { width: 550, height: 400 };
let room; // the button's, measured while the panel is closed
function fit() {
  if (!room) {
    const button = byId("tables").getBoundingClientRect();
    room = { width: button.width + 16, height: button.height + 16 };
  }
  const scaleIn = (width, height) => Math.min(width / stage.width, height / stage.height);
  let scale = scaleIn(innerWidth, innerHeight);
  const beside = (innerWidth - stage.width * scale) / 2 >= room.width;
  const above = (innerHeight - stage.height * scale) / 2 >= room.height;
  const strip = beside || above ? 0 : room.height;
  if (strip) scale = scaleIn(innerWidth, innerHeight - strip);
  byId("stage").style.top = strip + "px";
  player.style.width = Math.floor(stage.width * scale) + "px";
  player.style.height = Math.floor(stage.height * scale) + "px";
}
addEventListener("resize", fit);
player.addEventListener("loadedmetadata", () => {
  if (player.metadata.width > 0 && player.metadata.height > 0) {
    stage = { width: player.metadata.width, height: player.metadata.height };
  }
  fit();
  byId("loading").hidden = true;
});

// The game has ended: the movie goes (no sound, frames or input any more).
function quit() {
  fullscreen(false);
  player.remove();
  byId("ended").hidden = false;
  byId("again").focus();
}
byId("again").addEventListener("click", () => location.reload());

// A game started from a shelf is led to with "#shelf": the way back is the
// tab's history, since the game's page never learns the shelf's address.
if (location.hash === "#shelf") {
  for (const id of ["back", "to-shelf"]) {
    byId(id).hidden = false;
    byId(id).addEventListener("click", () => history.back());
  }
}

player.onFSCommand = (command, args) => {
  const text = String(args);
  console.log("fscommand " + command + " " + JSON.stringify(text));
  if (command === "exec") {
    exec(text);
  } else if (command === "quit") {
    quit();
  } else if (command === "fullscreen") {
    fullscreen(text === "true");
  }
  return true;
};
fit();
byId("stage").appendChild(player);
player.load({ url: movie, allowScriptAccess: true });
