#!/bin/bash
# Installs the build into a prefix of its own and runs the self-tests from
# there, where the bundle checks look at the installed resources.
#   installed_selftest.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail
cmake_command=$1
build=$2
prefix=$3
rm -rf "$prefix"
"$cmake_command" --install "$build" --prefix "$prefix" >/dev/null
home=$prefix/home
mkdir -p "$home"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=offscreen \
  KESP_CLIPBOARD=memory "$prefix/bin/kesp" --selftest
