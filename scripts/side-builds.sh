#!/usr/bin/env bash
# The part of the test run that needs no Wine, in two streams side by side: the i686 release build of
# Uninstall.exe and beside it the simulated product with its helpers (built and checked, not run: 32-bit
# Wine cannot run here; scripts/i686/check_build.py and the static_asserts of the code check what only a
# 32-bit build can get wrong); and the native build of the
# platform-free code with its unit tests under ASan+UBSan, then every fuzz target (scripts/fuzz.sh). The
# fuzzers run for their seconds whatever processor time they get: they yield to the builds.
# scripts/test.sh runs this beside the Wine tests, which it yields to.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

i686_build() {
  cmake -S . -B build/i686 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake -DCMAKE_BUILD_TYPE=Release \
        -DKORVEL_BUILD_TESTS=OFF >/dev/null
  # The simulated product (installer, programs, libraries, helpers) too: a 32-bit run of the product's
  # road needs nothing but these binaries and a machine (docs/release-check.md).
  cmake --build build/i686 -j"$(nproc)" --target uninstall korvel_setup korvel_helpers
  exe32=build/i686/bin/Uninstall.exe
  file "$exe32" | grep -q 'PE32 executable' || { echo "i686 Uninstall.exe is not a PE32 executable" >&2; exit 1; }
  # verify exits non-zero for our self-signed test root; what counts is that a signer is there
  signature=$(osslsigncode verify "$exe32" 2>/dev/null || true)
  grep -q "Signer's certificate" <<<"$signature" && grep -q 'Subject: /CN=' <<<"$signature" \
    || { echo "i686 Uninstall.exe is not signed" >&2; exit 1; }
  # The skin: every picture the i686 build rendered (each at 96 DPI as <id>.png, and for 144 and 192 DPI as
  # <id>-150.png and <id>-200.png) is inside its executable, byte for byte (the x86_64 tests check ids,
  # types, language and sizes of the same generated resource script).
  pictures=(build/i686/korvel_skin/*.png)
  python3 - "$exe32" "${pictures[@]}" <<'PY' || { echo "i686 Uninstall.exe lacks skin pictures" >&2; exit 1; }
import sys
exe = open(sys.argv[1], "rb").read()
missing = [p for p in sys.argv[2:] if open(p, "rb").read() not in exe]
sys.exit(1 if missing or len(sys.argv) < 3 else 0)
PY
  # Exports by plain name with the callers' calling conventions, imports within Windows 7 SP1, the
  # simulated product in 32-bit images.
  python3 scripts/i686/check_build.py build/i686 || { echo "i686 binaries fail their checks" >&2; exit 1; }
  scaled=(build/i686/korvel_skin/*-*.png)
  echo "i686 Uninstall.exe: PE32, signed, carries ${#pictures[@]} skin pictures" \
    "($(( ${#pictures[@]} - ${#scaled[@]} )) at 96 DPI, ${#scaled[@]} renderings for 144 and 192 DPI)"
}

# Called where errexit does not apply: each step stops the stream on failure by itself.
native_build_and_fuzz() {
  CC=clang CXX=clang++ cmake -S tests/native -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
    cmake --build build/native -j"$(nproc)" &&
    ctest --test-dir build/native -j"$(nproc)" --output-on-failure &&
    nice -n 9 scripts/fuzz.sh
}

# The i686 stream's output follows the native one's.
i686_log=$(mktemp)
trap 'rm -f "$i686_log"' EXIT
i686_build >"$i686_log" 2>&1 &
i686=$!
native_status=0
native_build_and_fuzz || native_status=$?
i686_status=0
wait "$i686" || i686_status=$?
cat "$i686_log"
[ "$i686_status" -eq 0 ] || { echo "the i686 build or its checks failed" >&2; exit "$i686_status"; }
exit "$native_status"
