#!/usr/bin/env bash
# Runs under an X server (scripts/x11-run): kesp --quiet with a fresh home,
# started and idle, has loaded none of its loadable modules (the build's
# modules/ folder) and none of the libraries they wrap (OpenCV, poppler,
# Tesseract, Qt Multimedia), nor FFmpeg's libraries: each is opened by its
# first use, never by the start.
# usage: start_modules_live.sh KESP MODULES_DIR
set -u
kesp="$1"; modules="$2"
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
export KESP_CLIPBOARD=memory
fail() { echo "FAIL: $*"; exit 1; }

# Real paths of the libraries the program itself links: a module's library
# that the program needs anyway (Qt, the C++ runtime) is not the module's to bring.
real() { xargs -r readlink -f | sort -u; }
linked=$(ldd "$kesp" | awk '/=> \// {print $3}' | real)
shopt -s nullglob
module_files=("$modules"/kesp-*.so)
[ ${#module_files[@]} -gt 0 ] || fail "no modules in $modules"
forbidden=()
for module in "${module_files[@]}"; do
    forbidden+=("$(readlink -f "$module")")
    while read -r needed; do
        path=$(ldd "$module" | awk -v name="$needed" '$1 == name && $3 ~ /^\// {print $3}')
        [ -n "$path" ] || continue
        path=$(readlink -f "$path")
        grep -qxF "$path" <<<"$linked" || forbidden+=("$path")
    done < <(readelf -d "$module" | awk '/\(NEEDED\)/ {gsub(/[][]/, "", $5); print $5}')
done
while read -r path; do
    path=$(readlink -f "$path")
    grep -qxF "$path" <<<"$linked" || forbidden+=("$path")
done < <(ldconfig -p | awk '$1 ~ /^lib(avformat|avcodec|avfilter|swscale|swresample)\.so\./ {print $NF}')
forbidden=($(printf '%s\n' "${forbidden[@]}" | sort -u))

# Started and idle: it catches SIGTERM, one of its windows carries the
# application icon (drawn as the first window is made), and its main thread
# waits in the event loop's poll.
catches_term() {
    local mask
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
has_icon() {
    local window
    for window in $(xwininfo -root -tree | awk '/"Kesp"/ {print $1}'); do
        xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q '_NET_WM_ICON(CARDINAL) =' && return 0
    done
    return 1
}
waits_in_poll() { grep -qE 'poll' "/proc/$1/wchan" 2>/dev/null; }

"$kesp" --quiet &
pid=$!
idle=""
for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "kesp --quiet did not keep running"
    if catches_term "$pid" && has_icon && waits_in_poll "$pid"; then idle=yes; break; fi
    sleep 0.1
done
[ -n "$idle" ] || fail "kesp --quiet never came to rest (SIGTERM caught, window icon set, waiting in its event loop)"

maps=$(cat "/proc/$pid/maps")
loaded=()
for path in "${forbidden[@]}"; do
    grep -qF " $path" <<<"$maps" && loaded+=("$path")
done
kill -TERM "$pid"; wait "$pid"; pid=""
if [ ${#loaded[@]} -gt 0 ]; then
    printf 'FAIL: loaded at start:\n'
    printf '  %s\n' "${loaded[@]}"
    exit 1
fi
echo "PASS  a quiet start loads none of ${#forbidden[@]} module files and libraries:"
printf '  %s\n' "${forbidden[@]}"
