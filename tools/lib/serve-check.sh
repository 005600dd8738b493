# Runs inside a fresh root (see debian-root.bash), as root:
#
#   bash serve-check.sh COMMAND PROGRAM SIGNAL
#
# makes the movie /root/movie/game.swf, runs COMMAND (which must serve it and
# print the page's address), then asks the server for the page, the movie,
# Ruffle and one command, checks the table the command wrote, ends the
# server (the process whose program file is PROGRAM, a shell pattern) with
# SIGNAL and expects exit code 0. Says each step; exits 1 if any failed.
set -u
command=$1 program=$2 signal=$3
mkdir -p /root/movie
printf 'FWS\005\025\000\000\000\170\000\005\137\000\000\017\240\000\000\014\001\000\100\000\000\000' >/root/movie/game.swf
(eval "$command") >/root/web.out 2>/root/web.err &
chain=$!
# What an install or a build prints comes first; the address last.
until grep -q '^http://127\.0\.0\.1:' /root/web.out; do
  kill -0 $chain 2>/dev/null || { echo "the server ended before it served:"; cat /root/web.err; exit 1; }
  sleep 1
done
address=$(grep '^http://127\.0\.0\.1:' /root/web.out)
echo "serving at $address"
port=${address#http://127.0.0.1:}
port=${port%%/*}
path=${address#http://127.0.0.1:$port}
ask() {  # METHOD PATH [BODY]: the whole answer
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nOrigin: http://127.0.0.1:%s\r\nSec-Fetch-Site: same-origin\r\nContent-Length: %s\r\nConnection: close\r\n\r\n%s' \
    "$1" "$2" "$port" "$port" "${#3}" "$3" >&3
  cat <&3
  exec 3<&-
}
failed=0
expect() {  # WHAT TEXT ANSWER
  if [[ $3 == *"$2"* ]]; then echo "ok   $1"; else echo "FAIL $1: no '$2' in: ${3:0:300}"; failed=1; fi
}
expect "the page" 'data-movie="game.swf"' "$(ask GET "$path" "")"
expect "the movie" "FWS" "$(ask GET "${path}game.swf" "" | tr -d '\0')"
expect "Ruffle" "HTTP/1.1 200" "$(ask GET "${path}.scores-web/ruffle/ruffle.js" "")"
expect "a command" '"ran":true,"dialogs":[],"notice":null' "$(ask POST "${path}.scores-web/exec" "$(printf 'scores.exe\ths_eintrag\thighscores.txt\tAnna\t120')")"
expect "its table" "&n1=Anna&p1=120&" "$(head -n 1 /root/movie/highscores.txt 2>&1)"
expect "no secret, no page" "HTTP/1.1 404" "$(ask GET /game.swf "")"
for p in /proc/[0-9]*; do
  # shellcheck disable=SC2053 # PROGRAM is a pattern
  [[ $(readlink "$p/exe" 2>/dev/null) == $program ]] && kill "-$signal" "${p#/proc/}"
done
wait $chain
status=$?
expect "$signal ends it with exit code 0" "exit 0" "exit $status"
echo "what it said on standard error:"
cat /root/web.err
exit $failed
