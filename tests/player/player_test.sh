#!/usr/bin/env bash
# The real-player test: the real program writes tables of both kinds and a
# config.dat in a German locale, and a real Flash player (Ruffle from npm, in
# Debian's Chromium) loads each file; check.js compares every variable the
# movie sees with what the README says. An ActionScript 3 movie (haxe) loads
# them as text and tries URLVariables on them.
#
#   tests/player/player_test.sh SCORES WORK
#
# SCORES is the program, WORK a folder of the build for npm's packages and
# the files. Where Node, npm, Chromium or haxe are missing: exit 77 (skipped), or 1
# when CI is set and every test must run.
set -euo pipefail
scores=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

missing=()
for tool in node npm chromium haxe; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if ((${#missing[@]})); then
  case "${CI:-}" in
    "" | 0 | false) echo "skipped: ${missing[*]} not installed (tools/install-deps test installs them)"; exit 77 ;;
    *) echo "FAIL: ${missing[*]} not installed, and CI requires this test"; exit 1 ;;
  esac
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  echo "FAIL: no de_DE.UTF-8 locale (tools/install-deps test makes one)"
  exit 1
fi

# Ruffle and playwright-core at the versions package-lock.json pins, installed
# once into the build; nothing downloads a browser.
mkdir -p "$work/node"
if ! cmp -s "$here/package-lock.json" "$work/node/package-lock.json" || [ ! -d "$work/node/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/node/"
  (cd "$work/node" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

files=$work/files
rm -rf "$files"
mkdir -p "$files"
(
  cd "$files"
  export LC_ALL=de_DE.UTF-8
  for entry in "Anna Maria:500" "x%26y:400" "a+b:300" $'J\xe4ger:200' "Jäger:100"; do
    "$scores" hs_eintrag t1.txt "${entry%:*}" "${entry##*:}"
  done
  for entry in "Anna Maria:7" "x%26y:8" "a+b:9" $'J\xe4ger:10' "Jäger:11"; do
    "$scores" hs2_eintrag t2.txt "${entry%:*}" "${entry##*:}"
  done
  "$scores" config name "Anna Maria"
  "$scores" config amp "x%26y"
  "$scores" config plus "a+b"
  "$scores" config latin $'J\xe4ger'
  "$scores" config utf8 "Jäger"
)
# The ActionScript 3 movie, compiled with Debian's haxe.
(cd "$here" && haxe -swf "$work/as3.swf" -main As3Reader -swf-version 10)

date=$(LC_ALL=de_DE.UTF-8 date +%x)
NODE_PATH="$work/node/node_modules" node "$here/check.js" "$files" "$date" "$work/as3.swf"
