#pragma once
// Tests that put real tagged tracks on a simulated player need lame and
// Debian's mutagen: without them such a test skips, except under CI=true,
// where it fails.
#include <gtest/gtest.h>

#include "tests/support/DebianPython.h"
#include "tests/support/SimPlayer.h"

#define REQUIRE_TRACK_TOOLS()                                                  \
  do {                                                                         \
    if (!::sim::HaveTrackTools()) {                                            \
      if (::sim::OutsideToolsRequired()) FAIL() << "lame or mutagen is missing"; \
      GTEST_SKIP() << "lame or mutagen is missing";                            \
    }                                                                          \
  } while (false)
