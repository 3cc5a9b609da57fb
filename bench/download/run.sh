#!/usr/bin/env bash
# Download benchmark, one run: a 100 MiB setup file served by nginx on 127.0.0.1, fetched by a
# web-delivered setup under Wine (run with /hide, the setup engine stand-in doing nothing) and by
# curl natively. Prints both transfer times as nginx logged them (first byte of the request to the
# last byte of the answer), their ratio, and how the stub's status window answered the GUI probe
# while its transfer ran. Needs the native and win32 trees (make native win32) and curl. Scratch
# files go to build/bench/download.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ "$("$root/scripts/winenv" stub-tree)" = win32 ] || {
  echo "bench/download: this host runs no 32-bit code" >&2; exit 1; }
for tool in "$root/build/native/tools/packbuild" "$root/build/win32/stub/packstub.exe" \
            "$root/build/win32/testing/Engine.exe" "$root/build/win32/testing/guiprobe.exe"; do
  [ -f "$tool" ] || { echo "missing $tool: run make native win32" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "curl is missing" >&2; exit 1; }
work=$root/build/bench/download
mkdir -p "$work"
export TZ=UTC
# The Wine environment is started and stopped here unless the caller manages it (WINENV_MANAGED=1).
if [ "${WINENV_MANAGED:-}" != 1 ]; then
  "$root/scripts/winenv" up >/dev/null
  trap '"$root/scripts/winenv" down >/dev/null' EXIT
fi
eval "$("$root/scripts/winenv" env)"
python3 "$root/bench/download/bench.py" "$root" "$work"
