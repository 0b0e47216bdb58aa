#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test, under AddressSanitizer
# and UndefinedBehaviorSanitizer; the thread and worker tests also under ThreadSanitizer.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
lumivox_build "$LUMIVOX_ROOT/build/test" -DCMAKE_BUILD_TYPE=Debug -DLUMIVOX_SANITIZE=ON

# The parsers of hostile input get a short fuzzing run each, from their seeds
# (fuzz/seeds/<format>) and the inputs that once broke them (tests/data/<format>).
# What a run adds stays in the build folder; an input that breaks a parser is
# kept in build/fuzz/crashes/<format>: name it after the fault and add it to
# tests/data/<format> with a test that reads it.
lumivox_build "$LUMIVOX_ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DLUMIVOX_FUZZ=ON -DLUMIVOX_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
for target in "$LUMIVOX_ROOT"/build/fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  format=$(basename "$target" _fuzz)
  corpus=$LUMIVOX_ROOT/build/fuzz/corpus/$format
  crashes=$LUMIVOX_ROOT/build/fuzz/crashes/$format
  mkdir -p "$corpus" "$crashes"
  inputs=("$corpus" "$LUMIVOX_ROOT/fuzz/seeds/$format")
  [ -d "$LUMIVOX_ROOT/tests/data/$format" ] && inputs+=("$LUMIVOX_ROOT/tests/data/$format")
  echo "Fuzzing $format"
  "$target" "${inputs[@]}" -artifact_prefix="$crashes/" -max_total_time="${LUMIVOX_FUZZ_SECONDS:-30}" \
    -print_final_stats=0 2>&1 | tail -n 3
done

# The benchmarks are built (Release) so that they keep compiling; run them by hand.
lumivox_build "$LUMIVOX_ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DLUMIVOX_BENCH=ON -DLUMIVOX_TESTS=OFF

# Threads, posted messages and the workers once more, under ThreadSanitizer.
lumivox_build "$LUMIVOX_ROOT/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DLUMIVOX_TSAN=ON
(cd "$LUMIVOX_ROOT/build/tsan" && ctest --output-on-failure -j"$(nproc)" -L tsan)

# Every test, last, so that its summary closes the run.
cd "$LUMIVOX_ROOT/build/test"
ctest --output-on-failure -j"$(nproc)"
