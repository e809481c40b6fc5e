#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs that are missing. Sourced or run by the other scripts.
# Usage: deps.sh [extra package ...]
set -euo pipefail

packages=(
  cmake g++ make pkg-config          # the build
  python3                            # the decimal reference check
  libgtest-dev libbenchmark-dev      # tests and micro-benchmarks
  qt6-base-dev                       # the dialog
  qt6-translations-l10n              # Qt's own pickers and questions in Chinese
  xvfb xauth                         # running the dialog without a screen
  openbox xdotool                    # a window manager and real X input for the focus test
  xclip                              # the clipboard the Inspector's test under X reads
  fonts-arphic-uming                 # a Song/Ming face for the Chinese texts
  fonts-dejavu-core                  # a proportional face for the tests of the dialog units
  dpkg-dev desktop-file-utils        # the Debian package and its test
  lintian appstream                  # Debian's package checker, the software-centre metadata check
  bash-completion zsh fish           # the shell completions and their test
  llvm-19-dev                        # APFloat, the second reference of explain
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "error: these packages are missing and I cannot install them (not root, no sudo): ${missing[*]}" >&2
  echo "       install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
if ! command -v apt-get >/dev/null 2>&1; then
  echo "error: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q || { echo "error: apt-get update failed" >&2; exit 1; }
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
  { echo "error: apt-get install failed for: ${missing[*]}" >&2; exit 1; }
