#!/usr/bin/env bash
# One section of `kesp --selftest all`: the core checks and the named tools'
# own self-tests ("none" for the core alone), with a home, settings, data and
# temporary folder made fresh for this run and removed after it, so sections
# running side by side never see each other's files.
#   selftest_section.sh KESP TOOL-IDS
set -u
kesp="$1"
tools="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/kesp-selftest-XXXXXXXX") || exit 1
mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.local/state" "$work/tmp"
HOME="$work/home" \
XDG_CONFIG_HOME="$work/home/.config" \
XDG_DATA_HOME="$work/home/.local/share" \
XDG_STATE_HOME="$work/home/.local/state" \
TMPDIR="$work/tmp" \
KESP_SELFTEST_TOOLS="$tools" \
  "$kesp" --selftest all
status=$?
rm -rf "$work"
exit $status
