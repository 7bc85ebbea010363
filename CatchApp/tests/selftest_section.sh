#!/usr/bin/env bash
# One section of `kesp --selftest all`: the core checks and the named tools'
# own self-tests ("none" for the core alone), with a home, settings, data and
# temporary folder made fresh for this run and removed after it, so sections
# running side by side never see each other's files.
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
mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.local/state" "$work/tmp"
HOME="$work/home" \
XDG_CONFIG_HOME="$work/home/.config" \
XDG_DATA_HOME="$work/home/.local/share" \
XDG_STATE_HOME="$work/home/.local/state" \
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
rm -rf "$work"
exit $status
