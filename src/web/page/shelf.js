// The shelf's list, built from the page's templates and the listing the
// server put in the page: the games under their folders, the ones played
// last on top, and a search that narrows the list as one types.
"use strict";

const listing = JSON.parse(document.getElementById("listing").textContent);
const byId = (id) => document.getElementById(id);
const fromTemplate = (id) => byId(id).content.firstElementChild.cloneNode(true);

// A text as a search compares it: lower case, without accents ("Zählen"
// is found by "zahlen"), ß as ss.
const plain = (text) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase().replace(/ß/g, "ss");

for (const text of listing.notices) {
  const notice = fromTemplate("notice");
  notice.textContent = text;
  byId("notices").append(notice);
}
byId("none").hidden = !listing.empty;

// Each game's line, and what the search looks through: its name, its
// folders and its path.
const lines = [];
function gameLine(game, heading) {
  const line = fromTemplate("game");
  const link = line.querySelector("a");
  link.href = game.link;
  link.title = game.path;
  link.querySelector(".name").textContent = game.name;
  line.querySelector(".about").textContent = `Flash ${game.version}${game.projector ? " · Projektor" : ""}`;
  if (game.refused) {
    // Listed, so that the player learns why it does not start; no link.
    link.removeAttribute("href");
    link.className = "refused";
    link.append(fromTemplate("refused"));
    link.querySelector(".why").textContent = game.refused;
  }
  lines.push({ line, words: plain(`${game.name} ${heading} ${game.path}`) });
  return line;
}

// The games right in the shelf's folder are headed by its name where other
// sections stand beside them.
const shelfName = document.querySelector("h1").textContent;
const alone = listing.groups.length === 1 && listing.recent.length === 0;
const byLink = new Map();
for (const group of listing.groups) {
  const section = fromTemplate("group");
  const heading = section.querySelector("h2");
  if (group.heading || !alone) heading.textContent = group.heading || shelfName;
  else heading.remove();
  const list = section.querySelector("ul");
  for (const game of group.games) {
    list.append(gameLine(game, group.heading));
    byLink.set(game.link, { game, heading: group.heading });
  }
  byId("groups").append(section);
}
for (const link of listing.recent) {
  const found = byLink.get(link);
  if (found) byId("recent").querySelector("ul").append(gameLine(found.game, found.heading));
}
byId("recent").hidden = listing.recent.length === 0;

// Narrows the list to the games whose name, folders or path hold every word
// typed; a heading without a game left goes too.
function narrow() {
  const words = plain(byId("search").value).split(/\s+/).filter(Boolean);
  let shown = 0;
  for (const { line, words: text } of lines) {
    line.hidden = !words.every((word) => text.includes(word));
    if (!line.hidden) shown++;
  }
  for (const section of document.querySelectorAll("#recent, .group")) {
    const any = [...section.querySelectorAll("li")].some((line) => !line.hidden);
    section.hidden = !any;
  }
  byId("nothing-found").hidden = shown > 0 || lines.length === 0;
}
byId("search").addEventListener("input", narrow);
// Enter in the search opens the first game left; Tab leads to it.
byId("search").addEventListener("keydown", (event) => {
  if (event.key !== "Enter") return;
  const first = [...document.querySelectorAll("a.game")].find((link) => link.closest("[hidden]") === null);
  if (first) {
    event.preventDefault();
    location.assign(first.href);
  }
});
// Back from a game may show the page as it was left: the search narrows
// again what it still holds.
addEventListener("pageshow", narrow);
byId("search").focus();
