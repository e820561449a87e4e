#!/usr/bin/env bash
# Makes the packages from Release builds (tests not built):
#   build/package-linux/packages/    MemID3V1-VERSION-Linux-x86_64.tar.gz,
#                                    memid3v1_VERSION_amd64.deb, memid3v1-dev_VERSION_amd64.deb
#   build/package-windows/packages/  MemID3V1-VERSION-win32.zip
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" package

package() {  # name, extra cmake arguments...
  local name="$1"; shift
  echo "==== packages: $name"
  rm -rf "build/package-$name/packages"
  cmake -S . -B "build/package-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMID3V1_TESTS=OFF \
    "$@" >/dev/null
  cmake --build "build/package-$name" -j "$(nproc)" >/dev/null
  (cd "build/package-$name" && cpack >/dev/null)
  ls -l "build/package-$name/packages/"*.{tar.gz,deb,zip} 2>/dev/null || true
}
# /usr for the Debian packages (libraries in lib/<multiarch>); the .tar.gz
# holds the same tree.
package linux -DCMAKE_INSTALL_PREFIX=/usr
package windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake"
