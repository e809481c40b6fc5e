#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a scratch root and uses
# what it installed, so that packaging cannot break unnoticed.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/quorvel_*.deb 2>/dev/null | head -n 1)
[[ -n "$deb" ]] || fail "no package was made"

depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "Depends does not name the Qt widgets runtime: $depends"
[[ $(dpkg-deb -f "$deb" Version) == 1.0.0.1 ]] || fail "version is not 1.0.0.1"

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/Quorvel usr/bin/quorvel-cli usr/share/applications/quorvel.desktop \
            usr/share/icons/hicolor/16x16/apps/quorvel.png usr/share/icons/hicolor/32x32/apps/quorvel.png \
            usr/share/icons/hicolor/48x48/apps/quorvel.png usr/share/man/man1/quorvel-cli.1; do
  [[ -s "$root/$file" ]] || fail "missing or empty: /$file"
done

desktop-file-validate "$root/usr/share/applications/quorvel.desktop" || fail "the desktop entry does not validate"

expected=$'double_hex\tC073A28C5436B8FA\nsingle_hex\tC39D1463\nscientific\t-3.141593E+002'
[[ "$("$root/usr/bin/quorvel-cli" to-hex -314.15926)" == "$expected" ]] || fail "the installed quorvel-cli converts wrongly"
[[ "$("$root/usr/bin/quorvel-cli" --version)" == "quorvel-cli 1.0.0.1" ]] || fail "the installed quorvel-cli has the wrong version"
printf 'C39D1463\n' >"$work/in.txt"
"$root/usr/bin/quorvel-cli" batch 1 "$work/in.txt" "$work/out.txt" 9 0 >/dev/null || fail "the installed batch conversion failed"
[[ "$(cat "$work/out.txt")" == $'C39D1463;\t\t-314.159271240\r' ]] || fail "the installed batch conversion wrote the wrong line"


echo "package test: $(basename "$deb") ($(stat -c %s "$deb") bytes) installs and works"
