"use strict";
// A game's saves outlive every start of the server. Ruffle keeps a movie's
// shared objects in this origin's localStorage under a key that holds this
// start's secret (and the origin holds its port), so the browser alone would
// lose them at the next start. Before Ruffle loads, this script puts the
// game's saves, as the server keeps them in files, into the store under
// this start's keys, and hands every write and delete of the store on to
// the server. It runs before Ruffle's script, so that Ruffle finds the store
// it wraps.
(() => {
  const own = document.body.dataset.own;
  const movie = document.body.dataset.movie; // as it stands in the movie's address, and so in its keys
  const secret = location.pathname.split("/")[1];
  const mine = location.hostname + "/" + secret + "/"; // the keys of this start's movies
  const above = location.hostname + "//"; // a localPath of "/": the game's own too
  const real = window.localStorage;

  // What the player is told, once each: the page's notice, once page.js has
  // made it.
  const said = new Set();
  function say(text) {
    if (!text || said.has(text)) return;
    said.add(text);
    if (window.scoresNotice) window.scoresNotice(text);
    else (window.scoresNoticesWaiting = window.scoresNoticesWaiting || []).push(text);
  }
  const notKept = "Der Spielstand dieses Spiels wird nicht gespeichert: ";
  const gone = notKept + "scores-web läuft nicht mehr. Starte es mit dem Spiel wieder.";
  const newer = "Der Spielstand dieses Spiels wird jetzt im Tab gespeichert, in dem es zuletzt geöffnet wurde; " +
    "was hier noch geschieht, wird nicht mehr gespeichert.";

  // The key's part after the secret as the server names the save ("game.swf/x",
  // "x" for a localPath above the movie), or null for a key of no save of this
  // start.
  function saveOf(key) {
    if (key.startsWith(mine)) return key.slice(mine.length);
    if (key.startsWith(above)) return key.slice(above.length);
    return null;
  }
  // The keys a save is read back from: a save of the game's own folder may
  // be asked for with the localPath "/" too.
  function keysOf(save) {
    const first = save.split("/")[0];
    return !save.includes("/") || first.startsWith("#") ? [mine + save, above + save] : [mine + save];
  }

  let tab = null; // null: this tab does not hold the game's saves
  const held = new Map(); // what the server holds: save -> base64 of the .sol
  // What this page's movie holds: the saves put back at its start and every
  // change it made since. Another tab of the same game shares the store, so
  // the store itself may hold that tab's values, which are never this one's
  // to send.
  const ours = new Map();
  const heldValue = (save) => (held.has(save) ? held.get(save) : null);
  let dismissing = false;

  function bytesOf(base64) {
    return Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  }
  async function send(save, value, keepalive) {
    if (tab === null || value === heldValue(save)) return;
    const address = own + "save/" + tab + "/" + save.split("/").map(encodeURIComponent).join("/");
    let answer;
    try {
      answer = await fetch(address, value === null ?
        { method: "DELETE", keepalive } : { method: "POST", body: bytesOf(value), keepalive });
    } catch {
      // At the page's end the browser refuses what is beyond its 64 KiB in
      // flight; no one is left to tell.
      if (!keepalive) say(gone);
      return;
    }
    if (answer.ok) {
      if (value === null) held.delete(save);
      else held.set(save, value);
    } else if (answer.status === 409) {
      tab = null;
      say(newer);
    } else if (answer.status === 503) {
      say(gone);
    } else {
      const content = await answer.json().catch(() => ({}));
      say(content.problem || notKept + "scores-web hat ihn abgelehnt (" + answer.status + ").");
    }
  }

  // Writes and deletes go to the server in the order Ruffle makes them; at
  // the page's end, at once.
  let queue = Promise.resolve();
  let lastRequests = Promise.resolve(); // those sent at the page's end
  function sendAtEnd(save, value) {
    lastRequests = Promise.all([lastRequests, send(save, value, true)]);
  }
  function changed(key) {
    const save = saveOf(String(key));
    if (save === null) return;
    const value = real.getItem(key);
    ours.set(save, value);
    // A save read back under two keys holds one value in both.
    for (const other of keysOf(save)) {
      if (other === key) continue;
      if (value === null) real.removeItem(other);
      else real.setItem(other, value);
    }
    if (dismissing) sendAtEnd(save, value);
    else queue = queue.then(() => send(save, value, false));
  }

  // The game's saves, before the movie can ask for one.
  const request = new XMLHttpRequest();
  request.open("GET", own + "saves", false);
  try {
    request.send();
  } catch {
    // The server has ended: the page does not load either.
  }
  if (request.status === 200) {
    const answer = JSON.parse(request.responseText);
    tab = answer.tab;
    say(answer.problem);
    say(answer.taken_over);
    for (const [save, value] of Object.entries(answer.saves)) {
      held.set(save, value);
      ours.set(save, value);
      for (const key of keysOf(save)) real.setItem(key, value);
    }
    // A save that an earlier start with the same port left only in the
    // browser: taken over where the game has none of that name.
    for (let i = 0; i < real.length; i++) {
      const key = real.key(i);
      const match = /^([^/]*)\/([0-9a-f]{32})\/(.*)$/.exec(key);
      if (!match || match[1] !== location.hostname || match[2] === secret) continue;
      const save = match[3];
      if (!save.startsWith(movie + "/") || held.has(save)) continue;
      const value = real.getItem(key);
      ours.set(save, value);
      real.setItem(mine + save, value);
      queue = queue.then(() => send(save, value, false));
    }
  } else {
    say(notKept + "scores-web hat sie nicht herausgegeben (" + request.status + ").");
  }

  // Every write and delete of the store, as Ruffle makes them (a property
  // set or deleted) and as its save manager does (setItem, removeItem, clear).
  const store = new Proxy(real, {
    get(target, name) {
      if (name === "setItem") return (key, value) => { target.setItem(key, value); changed(key); };
      if (name === "removeItem") return (key) => { target.removeItem(key); changed(key); };
      if (name === "clear") {
        return () => {
          const keys = Array.from({ length: target.length }, (_, i) => target.key(i));
          target.clear();
          keys.forEach(changed);
        };
      }
      const value = Reflect.get(target, name, target);
      return typeof value === "function" ? value.bind(target) : value;
    },
    set(target, name, value) {
      target[name] = value;
      if (typeof name === "string") changed(name);
      return true;
    },
    deleteProperty(target, name) {
      delete target[name];
      if (typeof name === "string") changed(name);
      return true;
    },
  });
  Object.defineProperty(window, "localStorage", { get: () => store, configurable: true });

  // At the page's end, what the server does not hold yet of what this page
  // changed goes with the page's last requests (Ruffle writes its saves once
  // more after this).
  addEventListener("pagehide", () => {
    dismissing = true;
    for (const [save, value] of ours) sendAtEnd(save, value);
  });
  addEventListener("pageshow", () => { dismissing = false; });

  // For the page's panel (and its tests): whether every change so far has
  // been handed on,
  // and a save put in or removed (null) as if the movie had, with whether
  // the server kept the change.
  window.scoresSaves = {
    settled: () => Promise.all([queue, lastRequests]),
    change(save, value) {
      ours.set(save, value);
      for (const key of keysOf(save)) {
        if (value === null) real.removeItem(key);
        else real.setItem(key, value);
      }
      queue = queue.then(() => send(save, value, false));
      return queue.then(() => heldValue(save) === value);
    },
  };
})();
