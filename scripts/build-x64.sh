# Sourced by scripts/test.sh and scripts/main-job.sh: the one x86_64 build both use, configured alike, so
# that the main job right after the test command builds nothing.
# A debug build (assertions, no optimisation) without debug information: nothing in the tests reads it, and
# it made the build a third longer (313 s against 228 s from scratch, with object files and links twice the
# size). To debug, configure a build directory of your own with -g.
build_x64=build/x64
configure_x64() {
  # (the toolchain file counts only at the first configure: no warning that it goes unused later)
  cmake --no-warn-unused-cli -S . -B "$build_x64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g0 -DCMAKE_CXX_FLAGS_DEBUG=-g0 >/dev/null
}
# The loopback port of the reference web services that this build's programs report to.
service_port_x64() {
  sed -n 's/^KORVEL_SERVICE_PORT:[A-Z]*=//p' "$build_x64/CMakeCache.txt"
}
