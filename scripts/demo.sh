#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything, creates a simulated
# player in use (drive F:) and starts Lumivox on it when a desktop session
# is there; without one it says how to start it and where everything is.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

lumivox_build "$LUMIVOX_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DLUMIVOX_TESTS=ON
demo=${LUMIVOX_DEMO_DIR:-$HOME/.local/share/lumivox/demo}
rm -rf "$demo"
"$LUMIVOX_ROOT/build/release/tests/lumivox-simplayer" "$demo"
export LUMIVOX_PLATFORM="$demo/platform.ini"
lumivox="$LUMIVOX_ROOT/build/release/app/lumivox"
echo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Lumivox on the simulated player (drive F: is $demo/F)."
  exec "$lumivox"
fi
echo "Lumivox needs a desktop session (DISPLAY or WAYLAND_DISPLAY). From one, start it with"
echo "  LUMIVOX_PLATFORM=$LUMIVOX_PLATFORM $lumivox"
echo "Player F: $demo/F"
echo "Registry: $demo/registry.reg"
echo "Settings: $demo/Windows/temp/Lumivox.ini (written when Lumivox closes)"
