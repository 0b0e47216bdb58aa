#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test, under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
lumivox_build "$LUMIVOX_ROOT/build/test" -DCMAKE_BUILD_TYPE=Debug -DLUMIVOX_SANITIZE=ON
cd "$LUMIVOX_ROOT/build/test"
ctest --output-on-failure -j"$(nproc)"
