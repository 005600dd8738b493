/*
 * Holds the page that plays the movie: its HTML, its script and its content policy. The movie's
 * name goes from PageHtml into the body's data-movie attribute, where the script picks it up and
 * loads it into the player. The player hands its fscommands back to the script, which posts an
 * exec to the server and shows the dialog that comes back. The three texts depend on each other:
 * the script looks elements up by their ids, and the policy decides what the page may load.
 */
#include "web/page.h"

#include "web/encodings.h"

namespace scores::web {

std::string PageHtml(std::string_view movie_name) {
  // The movie's name goes in percent-encoded: then it holds nothing that
  // HTML or the URL would read as markup.
  return R"(<!doctype html>
<html lang="de"><head><meta charset="utf-8"><title>scores-web</title>
<style>
  body { margin: 0; background: #222; color: #eee; font: 16px sans-serif; }
  #stage { display: flex; justify-content: center; }
  #ended { text-align: center; padding: 1em; }
  dialog { min-width: 18em; max-width: 40em; padding: 0; border: 1px solid #888; }
  dialog h1 { font-size: 1em; margin: 0; padding: .4em .8em; background: #ddd; color: #000; }
  dialog p { white-space: pre-wrap; margin: 1em .8em; color: #000; }
  dialog .buttons { text-align: right; margin: .8em; }
</style></head>
<body data-movie=")" +
         PercentEncoded(movie_name) + R"(">
<div id="stage"></div>
<p id="ended" hidden>Der Film ist zu Ende.</p>
<dialog id="report"><h1 id="caption"></h1><p id="text"></p><div class="buttons"><button id="ok" autofocus>OK</button></div></dialog>
<script src=".scores-web/ruffle/ruffle.js"></script>
<script src=".scores-web/page.js"></script>
</body></html>
)";
}

std::string_view PageScript() {
  // Dialogs wait in a queue: showNext does nothing while one is open, and the close event brings
  // up the next, whether OK or the Escape key closed it. Captions and texts are set as
  // textContent, so markup in them shows as plain text. A failed request or a status other than
  // 200 also becomes a dialog, and only a 200 is read as JSON. The delimiter js lets the script
  // hold quotes and brackets without ending the string.
  return R"js("use strict";
// Plays the movie and carries out its fscommands. An exec goes to the server
// as a synchronous request, so that a load the movie starts after it, even
// in the same frame, reads the file as the command left it.

const dialogs = [];
function showNext() {
  const dialog = document.getElementById("report");
  if (dialog.open || dialogs.length === 0) return;
  const [caption, text] = dialogs.shift();
  document.getElementById("caption").textContent = caption;
  // The message box's lines are separated by CR.
  document.getElementById("text").textContent = text.replace(/\r\n?/g, "\n");
  dialog.showModal();
}
function show(caption, text) {
  dialogs.push([caption, text]);
  showNext();
}
document.getElementById("report").addEventListener("close", showNext);
document.getElementById("ok").addEventListener("click", () => document.getElementById("report").close());

function exec(text) {
  const request = new XMLHttpRequest();
  request.open("POST", ".scores-web/exec", false);
  request.setRequestHeader("Content-Type", "text/plain;charset=UTF-8");
  try {
    request.send(text);
  } catch (error) {
    show("scores-web", "Der Server antwortet nicht: " + error);
    return;
  }
  if (request.status !== 200) {
    show("scores-web", "Der Server lehnt den Befehl ab (" + request.status + ").");
    return;
  }
  const outcome = JSON.parse(request.responseText);
  if (outcome.dialog) show(outcome.dialog.caption, outcome.dialog.text);
}

window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  autoplay: "on", unmuteOverlay: "hidden", splashScreen: false, openUrlMode: "deny",
  publicPath: ".scores-web/ruffle/", polyfills: false,
};
const player = window.RufflePlayer.newest().createPlayer();
player.addEventListener("loadedmetadata", () => {
  player.style.width = player.metadata.width + "px";
  player.style.height = player.metadata.height + "px";
});
player.onFSCommand = (command, args) => {
  const text = String(args);
  console.log("fscommand " + command + " " + JSON.stringify(text));
  if (command === "exec") {
    exec(text);
  } else if (command === "quit") {
    document.getElementById("ended").hidden = false;
  } else if (command === "fullscreen") {
    if (text === "true" && player.enterFullscreen) player.enterFullscreen();
    if (text === "false" && player.exitFullscreen) player.exitFullscreen();
  }
  return true;
};
document.getElementById("stage").appendChild(player);
player.load({ url: document.body.dataset.movie, allowScriptAccess: true });
)js";
}

std::string_view PagePolicy() {
  // Begins with nothing allowed and opens what the page needs: 'wasm-unsafe-eval' lets the player
  // compile its WebAssembly, 'unsafe-inline' lets the style block in PageHtml apply, and
  // connect-src covers the exec request. Inline scripts stay blocked, so script code has to remain
  // in files of its own. The last three directives do not fall back to default-src and must be
  // named.
  return "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
         "connect-src 'self'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' data:; "
         "worker-src 'self' blob:; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
}

}  // namespace scores::web
