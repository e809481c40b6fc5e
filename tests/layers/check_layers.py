#!/usr/bin/env python3
"""Checks that every #include keeps to the layers of the code:

  bytes/     the leaf: the standard library (and the compiler's intrinsics) and bytes/ only; every
             layer below may include it
  core/      the standard library (and the compiler's intrinsics), bytes/ and core/ only
  formats/   the standard library, bytes/ and formats/ only
  batch/     no Qt, nothing of toolkit/, ui/ or app/
  cli/       no Qt, nothing of toolkit/, ui/ or app/
  platform/  no Qt, nothing of toolkit/
  toolkit/   Qt, the system's headers, bytes/, platform/ and toolkit/ only: the one folder besides ui/, app/ and
             inspector/ that includes Qt
  inspector/ Qt, bytes/, formats/, inspector/, the generated version header and the standard library
             only: not the toolkit stand-in, the dialog, or the other folders
  web/       bytes/, formats/, web/ and the standard library only: the page's WebAssembly holds nothing else

Usage: check_layers.py SOURCE_ROOT. Prints each breach as file:line and exits 1 when there is one."""
import pathlib
import re
import sys

# The C++ standard library's headers, C's included in their C++ form (<cstdio>) and as C names
# (<stdio.h>) since the system's own headers are no layer of ours.
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat charconv chrono
cinttypes ciso646 climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new numbers
numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span sstream stack stdexcept stop_token streambuf string string_view syncstream system_error
thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())

# The compiler's own vector intrinsics: part of the toolchain, not a library, and each use keeps a
# plain fallback beside it.
COMPILER = {"emmintrin.h"}

LAYERS = ("bytes", "core", "formats", "batch", "cli", "platform", "toolkit", "inspector", "web")

# The leaf that every layer may include.
LEAF = "bytes"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_qt(name):
    return name.startswith("Q") or name.startswith("qt") or name.startswith("Qt")


def is_standard(name):
    return name in STANDARD or name in COMPILER


def breach(layer, bracket, name):
    """Why this include breaks the layer's rule, or None."""
    if layer == LEAF:
        if bracket == '"' and name.startswith(LEAF + "/"):
            return None
        if bracket == "<" and is_standard(name):
            return None
        return f"{LEAF}/ may include only {LEAF}/ and the standard library"
    if layer in ("core", "formats"):
        if bracket == '"' and (name.startswith(layer + "/") or name.startswith(LEAF + "/")):
            return None
        if bracket == "<" and is_standard(name):
            return None
        return f"{layer}/ may include only {layer}/, {LEAF}/ and the standard library"
    if layer in ("batch", "cli"):
        if is_qt(name):
            return f"{layer}/ may not include Qt"
        if name.startswith("toolkit/"):
            return f"{layer}/ may not include the toolkit stand-in (toolkit/)"
        if name.startswith("ui/") or name.startswith("app/"):
            return f"{layer}/ may not include the dialog ({name.split('/')[0]}/)"
        return None
    if layer == "inspector":
        if bracket == "<" and (is_qt(name) or is_standard(name)):
            return None
        if bracket == '"' and (name.startswith("formats/") or name.startswith("inspector/")
                               or name.startswith(LEAF + "/") or name == "quorvel/version.h"):
            return None
        return (f"inspector/ may include only Qt, {LEAF}/, formats/, inspector/, quorvel/version.h and the "
                "standard library")
    if layer == "web":
        if bracket == "<" and is_standard(name):
            return None
        if bracket == '"' and (name.startswith("formats/") or name.startswith("web/") or name.startswith(LEAF + "/")):
            return None
        return f"web/ may include only {LEAF}/, formats/, web/ and the standard library"
    if layer == "platform":
        if is_qt(name):
            return "platform/ may not include Qt"
        if name.startswith("toolkit/"):
            return "the Qt-free platform/ may not include the toolkit stand-in (toolkit/)"
        return None
    if layer == "toolkit":
        if bracket == '"' and not (name.startswith("platform/") or name.startswith("toolkit/")
                                   or name.startswith(LEAF + "/")):
            return f"toolkit/ may include only Qt, the system's headers, {LEAF}/, platform/ and toolkit/"
        return None
    return None


def layer_of(path):
    parts = path.parts
    return parts[0] if parts[0] in LAYERS else None


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    breaches = []
    checked = 0
    paths = [p for folder in LAYERS for p in (root / folder).rglob("*")]
    for path in sorted(paths):
        if path.suffix not in (".h", ".cpp", ".cc", ".hpp") or not path.is_file():
            continue
        relative = path.relative_to(root)
        layer = layer_of(relative)
        if layer is None:
            continue
        checked += 1
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            why = breach(layer, match.group(1), match.group(2))
            if why:
                closing = ">" if match.group(1) == "<" else '"'
                breaches.append(f"{relative}:{number}: #include {match.group(1)}{match.group(2)}{closing}: {why}")
    for line in breaches:
        print(line)
    if checked == 0:
        print("no source files found under", root)
        return 1
    print(f"{checked} files checked, {len(breaches)} breaches")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
