#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs that are missing. Sourced or run by the other scripts.
# Usage: deps.sh [--check] [--build | --run | --web] [extra package ...]
#   --check: installs nothing; exits 1 when a package is missing.
#   --build: only what configuring and compiling need (the test command installs the rest while it
#   builds, and waits for it before the tests).
#   --run: what configuring, compiling and running the programs need: --build's, and the dialog's
#   face and Qt's translations (the run command).
#   --web: only what building and serving the page in web/ needs (scripts/web.sh).
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config          # the build
  python3                            # the decimal reference check
  libgtest-dev libbenchmark-dev      # tests and micro-benchmarks
  qt6-base-dev                       # the dialog
)
web_packages=(
  clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32   # formats/ compiled to WebAssembly for the page
  python3                                                         # its local server
)
run_packages=(
  qt6-translations-l10n              # Qt's own pickers and questions in Chinese
  fonts-arphic-uming                 # a Song/Ming face for the Chinese texts
)
test_packages=(
  "${web_packages[@]}"
  chromium                           # the page's tests, driven by playwright-core from npm
  llvm-19-dev                        # APFloat, the second reference of explain (one test program)
  clang-format                       # the check that every source is as .clang-format writes it
  libintelrdfpmath-dev               # Intel's decimal library, a reference of the decimal formats
  libpython3.11-testsuite            # the General Decimal Arithmetic test files (decTest), another
  xvfb xauth                         # running the dialog without a screen
  openbox xdotool x11-utils          # a window manager, real X input and xmessage (its probe) for the focus tests
  xclip                              # the clipboard the Inspector's test under X reads
  fonts-dejavu-core                  # a proportional face for the tests of the dialog units
  dpkg-dev desktop-file-utils        # the Debian package and its test
  lintian appstream                  # Debian's package checker, the software-centre metadata check
  bash-completion zsh fish           # the shell completions and their test
)
check=false
if [[ "${1:-}" == --check ]]; then
  check=true
  shift
fi
packages=("${build_packages[@]}")
case "${1:-}" in
  --build) shift ;;
  --run) shift; packages+=("${run_packages[@]}") ;;
  --web) shift; packages=("${web_packages[@]}") ;;
  *) packages+=("${run_packages[@]}" "${test_packages[@]}") ;;
esac
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
$check && exit 1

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
# --force-unsafe-io: dpkg leaves out its sync after each unpacked file, much of an install's time
# here; after a crash in the middle, `apt-get install --reinstall` mends what it was unpacking.
"${as_root[@]}" apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "${missing[@]}" ||
  { echo "error: apt-get install failed for: ${missing[*]}" >&2; exit 1; }
