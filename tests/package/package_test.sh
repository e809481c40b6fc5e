#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, checks it as Debian's tools do
# (lintian, desktop-file-validate, appstreamcli), unpacks it into a scratch root and uses what it
# installed, so that packaging cannot break unnoticed.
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
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" == "Quorvel Team <"*">" && "$maintainer" != *@localhost* ]] ||
  fail "the maintainer is not the team's address: $maintainer"

# Debian's checker: no error and no warning. Informational tags are printed but pass.
# --allow-root: CI builds as root, which lintian would otherwise warn about.
lintian --allow-root --fail-on error,warning --display-info --tag-display-limit 0 "$deb" ||
  fail "lintian reports errors or warnings (above)"

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/Quorvel usr/bin/quorvel-cli usr/bin/quorvel-inspector usr/share/applications/quorvel.desktop \
            usr/share/applications/quorvel-inspector.desktop \
            usr/share/metainfo/org.quorvel.quorvel.metainfo.xml usr/share/metainfo/org.quorvel.inspector.metainfo.xml \
            usr/share/icons/hicolor/16x16/apps/quorvel-inspector.png usr/share/icons/hicolor/48x48/apps/quorvel-inspector.png \
            usr/share/icons/hicolor/128x128/apps/quorvel-inspector.png usr/share/man/man1/quorvel-inspector.1.gz \
            usr/share/icons/hicolor/16x16/apps/quorvel.png usr/share/icons/hicolor/32x32/apps/quorvel.png \
            usr/share/icons/hicolor/48x48/apps/quorvel.png \
            usr/share/man/man1/quorvel-cli.1.gz usr/share/man/man1/Quorvel.1.gz \
            usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz \
            usr/share/bash-completion/completions/quorvel-cli usr/share/zsh/vendor-completions/_quorvel-cli \
            usr/share/fish/vendor_completions.d/quorvel-cli.fish; do
  [[ -s "$root/$file" ]] || fail "missing or empty: /$file"
done

# desktop-file-validate prints nothing for a clean entry and appstreamcli only its success line:
# anything more, a hint included, fails.
for entry in quorvel quorvel-inspector; do
  report=$(desktop-file-validate "$root/usr/share/applications/$entry.desktop" 2>&1) && [[ -z "$report" ]] ||
    fail "the desktop entry $entry.desktop does not validate silently: $report"
done
for component in quorvel inspector; do
  metainfo=$root/usr/share/metainfo/org.quorvel.$component.metainfo.xml
  report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) &&
    [[ "$report" == "✔ Validation was successful." ]] || fail "$(basename "$metainfo") does not validate cleanly: $report"
  grep -q '<release version="1.0.0.1" date="[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]"/>' "$metainfo" ||
    fail "$(basename "$metainfo") has no dated release 1.0.0.1"
  grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "$(basename "$metainfo") does not say MIT"
done
grep -q '^License: Expat$' "$root/usr/share/doc/quorvel/copyright" || fail "the copyright file does not give the MIT (Expat) licence"
# The tree check also needs the desktop entry that the metainfo launches.
report=$(appstreamcli validate-tree --no-net --no-color "$root" 2>&1) &&
  [[ "$report" == "✔ Validation was successful." ]] || fail "the installed tree does not validate cleanly: $report"

# Man pages: gzip -9 without name or time stamp, and the project version in their heading.
for page in quorvel-cli Quorvel quorvel-inspector; do
  gz=$root/usr/share/man/man1/$page.1.gz
  [[ $(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ') == 0000000000 ]] || fail "$page.1.gz stores a name or a time"
  head=$(gzip -dc "$gz" | head -n 1)
  [[ "$head" == *'"Quorvel 1.0.0.1"'* ]] || fail "$page.1 does not carry the version: $head"
done

# Installed where the shells look: Debian's bash-completion loader finds and loads the bash file.
if [[ -r /usr/share/bash-completion/bash_completion ]]; then
  registered=$(XDG_DATA_DIRS=$root/usr/share bash -c \
    'source /usr/share/bash-completion/bash_completion && __load_completion quorvel-cli && complete -p quorvel-cli' 2>&1) ||
    true
  [[ "$registered" == "complete -F _quorvel_cli quorvel-cli" ]] ||
    fail "bash-completion does not load the installed completion: $registered"
fi

expected=$'double_hex\tC073A28C5436B8FA\nsingle_hex\tC39D1463\nscientific\t-3.141593E+002'
[[ "$("$root/usr/bin/quorvel-cli" to-hex -314.15926)" == "$expected" ]] || fail "the installed quorvel-cli converts wrongly"
[[ "$("$root/usr/bin/quorvel-cli" --version)" == "quorvel-cli 1.0.0.1" ]] || fail "the installed quorvel-cli has the wrong version"
printf 'C39D1463\n' >"$work/in.txt"
"$root/usr/bin/quorvel-cli" batch 1 "$work/in.txt" "$work/out.txt" 9 0 >/dev/null || fail "the installed batch conversion failed"
[[ "$(cat "$work/out.txt")" == $'C39D1463;\t\t-314.159271240\r' ]] || fail "the installed batch conversion wrote the wrong line"

[[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quorvel-inspector" --version 2>/dev/null)" == "quorvel-inspector 1.0.0.1" ]] ||
  fail "the installed quorvel-inspector has the wrong version"

echo "package test: $(basename "$deb") ($(stat -c %s "$deb") bytes) installs, passes lintian and works"
