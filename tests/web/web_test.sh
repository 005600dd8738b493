#!/usr/bin/env bash
# scores-web under test: what a hostile client may send it (safety), and
# movies played by Ruffle in headless Chromium from it (browser).
#
#   tests/web/web_test.sh safety SCORES-WEB WORK
#   tests/web/web_test.sh browser SCORES-WEB SCORES WORK
#   tests/web/web_test.sh saves SCORES-WEB WORK
#   tests/web/web_test.sh shelf SCORES-WEB WORK
#
# WORK is a folder of the build for npm's packages and the movies' folders.
# Where Node, python3 (the safety test's stand-in browser), npm or Chromium are missing: exit 77 (skipped), or 1 when CI is
# set and every test must run.
set -euo pipefail
mode=$1
shift
work=${*: -1}
here=$(cd "$(dirname "$0")" && pwd)

tools=(node python3)
[ "$mode" != safety ] && [ "$mode" != shelf ] && tools+=(npm chromium)
missing=()
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if ((${#missing[@]})); then
  case "${CI:-}" in
    "" | 0 | false) echo "skipped: ${missing[*]} not installed (tools/install-deps test installs them)"; exit 77 ;;
    *) echo "FAIL: ${missing[*]} not installed, and CI requires this test"; exit 1 ;;
  esac
fi

mkdir -p "$work"
if [ "$mode" != safety ] && [ "$mode" != shelf ]; then
  # Ruffle and playwright-core as the player test pins them, installed once
  # into the build; nothing downloads a browser.
  node_dir=$work/node
  mkdir -p "$node_dir"
  if ! cmp -s "$here/../player/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
    cp "$here/../player/package.json" "$here/../player/package-lock.json" "$node_dir/"
    (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
  NODE_PATH="$node_dir/node_modules" exec node "$here/$mode.js" "$@"
fi
exec node "$here/$mode.js" "$@"
