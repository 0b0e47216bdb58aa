#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and creates a simulated
# player (drive F:) to work on.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

lumivox_build "$LUMIVOX_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DLUMIVOX_TESTS=ON
demo=${LUMIVOX_DEMO_DIR:-$HOME/.local/share/lumivox/demo}
"$LUMIVOX_ROOT/build/release/tests/lumivox-simplayer" "$demo"
export LUMIVOX_PLATFORM="$demo/platform.ini"
echo
echo "Simulated player: drive F: is $demo/F (platform configuration: $LUMIVOX_PLATFORM)."
echo "Start Lumivox on it (needs a desktop session):"
echo "  LUMIVOX_PLATFORM=$LUMIVOX_PLATFORM $LUMIVOX_ROOT/build/release/app/lumivox"
