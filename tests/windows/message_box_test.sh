#!/usr/bin/env bash
# Shows the information message and an error report of scores.exe in real
# windows under Xvfb, checks their caption, takes a screenshot of each into
# the artefacts folder, closes each with Return (the OK button) and checks
# the exit code. Where Xvfb, xdotool or import are missing: exit 77
# (skipped), or 1 when CI is set and every test must run.
set -euo pipefail
exe=$1
artefacts=$2
for tool in Xvfb xdotool import wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    case "${CI:-}" in
      "" | 0 | false) echo "skipped: $tool is not installed"; exit 77 ;;
      *) echo "FAIL: $tool is not installed, and CI requires this test"; exit 1 ;;
    esac
  fi
done

tmp=$(mktemp -d)
# A prefix of this test's own: a server started without a display would not
# show windows.
export WINEPREFIX="${TMPDIR:-/tmp}/scores-wineprefix-window-$(id -u)"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX" "$artefacts"

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$tmp/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"

# Wine's processes outlive their caller and must not hold the output that
# ctest reads.
setsid wineserver -p5 </dev/null >/dev/null 2>&1
wine wineboot -i </dev/null >/dev/null 2>&1 || true
# Without a window manager a managed box answers a key only after a delay.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1

# The caption is the program title: SCORES.EXE gives Scores.
cp "$exe" "$tmp/SCORES.EXE"
mkdir "$tmp/work"

show() {
  local name=$1 expected_exit=$2
  shift 2
  rm -f "$tmp/exit"
  (cd "$tmp/work" && wine "$tmp/SCORES.EXE" "$@" </dev/null >"$tmp/out" 2>"$tmp/err" && echo 0 >"$tmp/exit" || echo $? >"$tmp/exit") &
  local runner=$! window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Scores$' | head -n 1)
  [ -n "$window" ] || { echo "FAIL $name: no window captioned Scores"; return 1; }
  sleep 0.5
  import -display "$DISPLAY" -window "$window" "$artefacts/$name.png"
  xdotool windowfocus --sync "$window" key --clearmodifiers Return
  timeout 30 tail --pid="$runner" -f /dev/null
  local code
  code=$(cat "$tmp/exit")
  [ "$code" = "$expected_exit" ] || { echo "FAIL $name: exit code $code, expected $expected_exit"; cat "$tmp/out" "$tmp/err"; return 1; }
  echo "ok $name: window $window, screenshot $artefacts/$name.png, exit code $code"
}

show information 0
show error-report 1 hs_eintrag t.txt Anna zehn
