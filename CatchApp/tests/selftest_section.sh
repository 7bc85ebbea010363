#!/usr/bin/env bash
# One section of `kesp --selftest all`: the core checks and the named tools'
# own self-tests ("none" for the core alone), with a home, settings, data and
# temporary folder made fresh for this run and removed after it, so sections
# running side by side never see each other's files.
# The home stands for the user's: it holds the workbench's settings (damaged
# ones for the workbench's own section), and after the run everything in it
# must be as it was: nothing changed, nothing made, nothing taken away.
#   selftest_section.sh KESP TOOL-IDS [--says LINE]... [--clears PATTERN]...
# --says: a line the run must print (a check that must have run and passed);
# --clears: names the run must not leave in its temporary folder.
set -u
kesp="$1"
tools="$2"
shift 2
says=()
clears=()
while [ $# -gt 0 ]; do
    case "$1" in
        --says) says+=("$2"); shift 2 ;;
        --clears) clears+=("$2"); shift 2 ;;
        *) echo "selftest_section.sh: unknown argument $1"; exit 2 ;;
    esac
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kesp-selftest-XXXXXXXX") || exit 1
home="$work/home"
mkdir -p "$home/.config/kesp" "$home/.local/share" "$home/.local/state" "$work/tmp"
# A runtime folder, as a desktop session has: without one some libraries
# (ORC, which libvips uses) make their scratch files in the home folder.
mkdir -m 700 "$work/run"
if [ "$tools" = leafrin ]; then
  printf '{"tool": ' > "$home/.config/kesp/com.tavrel.leafrin.json"
else
  printf '{}\n' > "$home/.config/kesp/com.tavrel.leafrin.json"
fi

# Every entry of the home with its kind, size, time and permissions, and the
# contents of every file.
listing() {
  (cd "$home" && find . -printf '%p %y %s %T@ %m\n' | LC_ALL=C sort &&
    find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2)
}
before=$(listing)

HOME="$home" \
XDG_CONFIG_HOME="$home/.config" \
XDG_DATA_HOME="$home/.local/share" \
XDG_STATE_HOME="$home/.local/state" \
XDG_RUNTIME_DIR="$work/run" \
TMPDIR="$work/tmp" \
KESP_SELFTEST_TOOLS="$tools" \
  "$kesp" --selftest all | tee "$work/printed"
status=${PIPESTATUS[0]}
for line in "${says[@]}"; do
    if ! grep -qF -- "$line" "$work/printed"; then
        echo "FAIL  the self-test says: $line"
        status=1
    fi
done
for pattern in "${clears[@]}"; do
    left=$(cd "$work/tmp" && compgen -G "$pattern" | tr '\n' ' ')
    if [ -n "$left" ]; then
        echo "FAIL  the self-test leaves nothing named $pattern in its temporary folder  [$left]"
        status=1
    fi
done

after=$(listing)
if [ "$before" != "$after" ]; then
  echo "FAIL  the self-test changed the user's home:"
  diff <(printf '%s\n' "$before") <(printf '%s\n' "$after")
  status=1
fi
rm -rf "$work"
exit $status
