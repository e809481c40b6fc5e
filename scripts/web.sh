#!/usr/bin/env bash
# Builds the page in web/ (formats/ compiled to WebAssembly by clang for wasm32-wasi, beside the page's
# HTML, stylesheet and script) and serves it on 127.0.0.1, printing its address. Installs the Debian
# packages it needs first.
# Usage: web.sh [PORT]              build into build-web/site and serve it (no PORT: a free one)
#        web.sh --build-only DIR    build the page into DIR (the CMake build calls this)
#        web.sh --serve DIR [PORT]  serve DIR as it is (the page's tests call this)
#        web.sh --check             exit 0 when clang can build for wasm32-wasi here, else 1
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

cxx=${QUORVEL_WASM_CXX:-clang++}
# -Oz: the browser compiles the module on every load before the first view, and the smaller module
# compiles sooner; its slowest answers (binary128's longest values) take a millisecond or two, well
# inside a keystroke's frame. -fno-exceptions: nothing in formats/ throws; where the C++ library
# would, the module traps. A reactor: the page calls _initialize once, then the exports, for as long
# as it is open.
flags=(--target=wasm32-wasi --sysroot=/usr -std=c++20 -Oz -DNDEBUG -fno-exceptions
  -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -I"$root")
# The test build turns warnings into errors here too.
[[ ${QUORVEL_WERROR:-0} == 1 ]] && flags+=(-Werror)
link_flags=(-mexec-model=reactor -Wl,--strip-all)
sources=("$root"/formats/*.cpp "$root"/web/page_answers.cpp "$root"/web/wasm_entry.cpp)
page_files=(index.html quorvel.css quorvel.js)

# A tiny reactor with the C++ library: proof that the compiler, the linker and the wasm32 libraries
# are all there.
check() {
  local work status=0
  work=$(mktemp -d)
  printf '#include <string>\nstd::string s;\n__attribute__((export_name("f"))) int f() { s += "x"; return int(s.size()); }\n' \
    >"$work/check.cpp"
  "$cxx" "${flags[@]}" "${link_flags[@]}" "$work/check.cpp" -o "$work/check.wasm" >/dev/null 2>&1 || status=1
  rm -rf "$work"
  return "$status"
}

# Compiles every source on its own, as many at once as there are processors, links the module and
# puts it in DIR with the page's files.
build() {
  local site=$1 objects=$1.objects jobs failed=0 pids=()
  jobs=$(nproc)
  mkdir -p "$site" "$objects"
  rm -f "$objects"/*.o
  for source in "${sources[@]}"; do
    "$cxx" "${flags[@]}" -c "$source" -o "$objects/$(basename "$source" .cpp).o" &
    pids+=($!)
    if ((${#pids[@]} >= jobs)); then
      wait "${pids[0]}" || failed=1
      pids=("${pids[@]:1}")
    fi
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  ((failed == 0)) || { echo "error: compiling the page's WebAssembly failed" >&2; exit 1; }
  "$cxx" "${flags[@]}" "${link_flags[@]}" "$objects"/*.o -o "$site/quorvel.wasm.new" ||
    { echo "error: linking the page's WebAssembly failed" >&2; exit 1; }
  mv "$site/quorvel.wasm.new" "$site/quorvel.wasm"
  for file in "${page_files[@]}"; do cp "$root/web/$file" "$site/$file"; done
}

# Serves DIR on 127.0.0.1 (PORT, or a free one) until stopped, each file as its type and revalidated
# on every load; the first line out is the page's address.
serve() {
  exec python3 - "$1" "${2:-0}" <<'PYTHON'
import functools
import http.server
import sys

directory, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".css": "text/css",
                      ".html": "text/html; charset=utf-8"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=directory))
print(f"Quorvel's page: http://127.0.0.1:{server.server_address[1]}/  (Ctrl+C stops the server)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
}

case "${1:-}" in
  --check)
    check
    ;;
  --build-only)
    [[ $# -eq 2 ]] || { echo "usage: web.sh --build-only DIR" >&2; exit 2; }
    build "$2"
    ;;
  --serve)
    [[ $# -ge 2 && $# -le 3 ]] || { echo "usage: web.sh --serve DIR [PORT]" >&2; exit 2; }
    serve "$2" "${3:-0}"
    ;;
  -*)
    echo "usage: web.sh [PORT] | --build-only DIR | --serve DIR [PORT] | --check" >&2
    exit 2
    ;;
  *)
    bash "$root/scripts/deps.sh" --web
    build "$root/build-web/site"
    echo "Built the page in build-web/site ($(du -cb "$root"/build-web/site/* | tail -n 1 | cut -f 1) bytes)"
    serve "$root/build-web/site" "${1:-0}"
    ;;
esac
