#!/usr/bin/env bash
# Runs under an X server (scripts/x11-run): the ordinary launch of kesp.
#  1. kesp --quiet starts, keeps running, and leaves with status 0 on
#     SIGTERM, leaving no window behind. The bound on the leaving only guards
#     against a hang; how long it takes is measured by bench/start_bench.
#  2. kesp --catch FILE opens the panel at the top centre for that file; a
#     picture of the screen is kept for a reviewer.
# usage: shell_live.sh KESP SCREENSHOT PICTURES_DIR
set -u
kesp="$1"; screenshot="$2"; pictures="$3"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A real X server is the point here, whatever the test run asks of other tests.
export QT_QPA_PLATFORM=xcb
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" KESP_CLIPBOARD=memory
fail() { echo "FAIL: $*"; exit 1; }

# A theme named on the command line holds for that run only.
"$kesp" --theme coral --selftest > /dev/null || fail "the self-tests failed under --theme coral"
if grep -q '"theme"' "$XDG_CONFIG_HOME/kesp/com.tavrel.kesp.json" 2>/dev/null; then
    fail "--theme was remembered"
fi
echo "PASS  --theme is not remembered"

# Waits until the process catches SIGTERM (bit 15 of SigCgt), so a slow
# start on a loaded machine is not taken for a wrong exit status.
catches_term() {
    local mask
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}

"$kesp" --quiet &
pid=$!
for _ in $(seq 300); do catches_term "$pid" && break; sleep 0.1; done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "kesp --quiet did not keep running"
catches_term "$pid" || fail "kesp --quiet never set up its SIGTERM handling"
# A program that hangs on its way out is stopped at this bound, however busy
# the machine; it usually leaves within a tenth of a second.
limit=30000
[ -n "${KESP_SANITIZED:-}" ] && limit=60000
# Gone: no such process, or one that has ended and waits to be reaped.
gone() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
}
start=$(date +%s%N)
kill -TERM "$pid"
while ! gone "$pid" && (( ($(date +%s%N) - start) / 1000000 < limit )); do sleep 0.02; done
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
gone "$pid" || { kill -KILL "$pid"; fail "kesp had not left ${elapsed} ms after SIGTERM"; }
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "kesp left with status $rc on SIGTERM"
xwininfo -root -tree | grep -q '"Kesp"' && fail "a Kesp window outlived the process"
echo "PASS  a quiet start leaves in order on SIGTERM (${elapsed} ms)"

# A photo to catch, drawn by ffmpeg's test pattern.
photo="$home/Holiday photo.jpg"
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=800x600 -frames:v 1 "$photo" || fail "no test photo"
"$kesp" --quiet --catch "$photo" &
pid=$!
# The panel comes up as soon as the program has started; a sanitizer build
# on a busy machine takes many seconds to get there.
panel=""
for _ in $(seq 300); do
    panel=$(xwininfo -root -tree | grep '"Kesp"' | grep -E ' 860x560\+[0-9]+\+0 ')
    [ -n "$panel" ] && break
    sleep 0.1
done
# Its grow animation settles before the picture is taken.
sleep 1
mkdir -p "$pictures"
"$screenshot" "$pictures/catch.png" || fail "no screenshot"
kill -TERM "$pid"; wait "$pid"
[ -n "$panel" ] || fail "no 860 x 560 panel hangs from the top of the screen"
x=$(echo "$panel" | sed -E 's/.* 860x560\+([0-9]+)\+0 .*/\1/')
[ "$x" -eq $(( (1440 - 860) / 2 )) ] || fail "the panel is not centred (x = $x)"
echo "PASS  --catch opens the panel at the top centre ($pictures/catch.png)"
