#!/usr/bin/env bash
# scores-web under test: what a hostile client may send it (safety), a
# shelf's scan and door (shelf), and movies played by Ruffle in headless
# Chromium from it (the browser entries, one feature each).
#
#   tests/web/web_test.sh safety SCORES-WEB WORK
#   tests/web/web_test.sh shelf SCORES-WEB WORK
#   tests/web/web_test.sh node-packages FOLDER
#   tests/web/web_test.sh browser/ENTRY SCORES-WEB SCORES WORK    (also saves/ENTRY)
#   tests/web/web_test.sh hang_is_named SCORES-WEB SCORES WORK
#
# WORK is the entry's own folder for its movies and data, so that entries
# run side by side. The browser entries share Ruffle and playwright-core as
# the player test pins them, installed once into node/ beside WORK (the
# node-packages entry does that first; each entry checks it, under a lock).
# Where Node, python3 (the safety test's stand-in browser), npm or Chromium
# are missing: exit 77 (skipped), or 1 when CI is set and every test must run.
set -euo pipefail
mode=$1
shift
work=${*: -1}
here=$(cd "$(dirname "$0")" && pwd)

tools=(node)
case $mode in
  safety) tools+=(python3) ;;
  shelf) ;;
  node-packages) tools+=(npm) ;;
  *) tools+=(npm chromium) ;;
esac
missing=()
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if ((${#missing[@]})); then
  case "${CI:-}" in
    "" | 0 | false) echo "skipped: ${missing[*]} not installed (tools/install-deps test installs them)"; exit 77 ;;
    *) echo "FAIL: ${missing[*]} not installed, and CI requires this test"; exit 1 ;;
  esac
fi

# Ruffle and playwright-core into FOLDER, unless they are there at the
# pinned versions; nothing downloads a browser. The lock keeps two entries
# started together from installing over each other.
node_packages() {
  local folder=$1
  mkdir -p "$folder"
  (
    flock 9
    if ! cmp -s "$here/../player/package-lock.json" "$folder/package-lock.json" || [ ! -d "$folder/node_modules" ]; then
      cp "$here/../player/package.json" "$here/../player/package-lock.json" "$folder/"
      (cd "$folder" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    fi
  ) 9>"$folder.lock"
}

case $mode in
  safety | shelf)
    mkdir -p "$work"
    exec node "$here/$mode.js" "$@"
    ;;
  node-packages)
    node_packages "$work"
    ;;
  *)
    [ -f "$here/$mode.js" ] || { echo "web_test.sh: no browser entry $mode ($here/$mode.js)" >&2; exit 2; }
    node_dir=$(dirname "$work")/node
    node_packages "$node_dir"
    NODE_PATH="$node_dir/node_modules" exec node "$here/$mode.js" "$@"
    ;;
esac
