#pragma once
// Tests that put real tagged tracks on a simulated player need lame and
// Debian's mutagen: without them such a test skips, except under CI=true,
// where it fails.
#include <gtest/gtest.h>

#include "tests/support/DebianPython.h"
#include "tests/support/SimPlayer.h"

#define REQUIRE_TRACK_TOOLS() LUMIVOX_REQUIRE_OUTSIDE_TOOLS(::sim::HaveTrackTools(), "lame or mutagen")
