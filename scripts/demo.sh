#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and starts Lumivox on a
# simulated player in use (drive F:) when a desktop session is there; without
# one it says how to start it and where everything is. The player is made on
# the first run and kept afterwards with everything done on it; --fresh makes
# it afresh.
set -euo pipefail
fresh=false
case "${1:-}" in
  "") ;;
  --fresh) fresh=true ;;
  *)
    echo "usage: $0 [--fresh]   (--fresh: make the demo player afresh, dropping what was done on it)" >&2
    exit 2
    ;;
esac
source "$(dirname "$0")/setup.sh"

lumivox_build "$LUMIVOX_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DLUMIVOX_TESTS=ON
demo=${LUMIVOX_DEMO_DIR:-$HOME/.local/share/lumivox/demo}
if $fresh || [ ! -f "$demo/platform.ini" ]; then
  rm -rf "$demo"
  "$LUMIVOX_ROOT/build/release/tests/lumivox-simplayer" "$demo"
else
  echo "The demo player made before is kept with what was done on it: $demo ($0 --fresh makes it afresh)."
fi
export LUMIVOX_PLATFORM="$demo/platform.ini"
lumivox="$LUMIVOX_ROOT/build/release/app/lumivox"
start=$(printf 'LUMIVOX_PLATFORM=%q %q' "$LUMIVOX_PLATFORM" "$lumivox")
echo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Lumivox on the simulated player (drive F: is $demo/F). To start it again later:"
  echo "  $start"
  exec "$lumivox"
fi
echo "Lumivox needs a desktop session (DISPLAY or WAYLAND_DISPLAY). From one, start it with"
echo "  $start"
echo "Player F: $demo/F"
echo "Registry: $demo/registry.reg"
echo "Settings: $demo/Windows/temp/Lumivox.ini"
