#!/usr/bin/env bash
# Builds a release .deb of Quorvel in build-package/, lists what it holds and runs Debian's package
# checker on it. The binaries get Debian's hardening flags, as a package built by Debian would.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_GUI=ON -DQUORVEL_BUILD_TESTS=OFF \
  -DQUORVEL_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build-package -j "$(nproc)"
(cd build-package && cpack -G DEB)
deb=$(ls build-package/quorvel_*.deb | head -n 1)
dpkg -c "$deb"
echo "$deb: $(stat -c %s "$deb") bytes; Depends: $(dpkg-deb -f "$deb" Depends)"
# --allow-root: run as root (CI is), lintian would warn about that instead of about the package.
lintian --allow-root --fail-on error,warning --display-info "$deb"
echo "lintian: no error, no warning"
