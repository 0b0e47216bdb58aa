#!/usr/bin/env bash
# Makes the 32 game sounds that a player gets in its DB folder: eight short
# notes per game, each game with its own wave form, as mono MPEG-2 Layer III
# files (16 kHz, 16 kbit/s, about 0.2 s). Needs sox and lame. The files are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One game per row: resource name prefix, wave form, first note in Hz.
games=(
  "OTHELLO sine 392"
  "SNAKE square 330"
  "SOKOBAN triangle 262"
  "TETRIS sawtooth 440"
)
# Semitone steps of a major scale, one per sound.
steps=(0 2 4 5 7 9 11 12)

for game in "${games[@]}"; do
  read -r prefix wave base <<<"$game"
  for i in "${!steps[@]}"; do
    frequency=$(awk -v b="$base" -v s="${steps[$i]}" 'BEGIN { printf "%.1f", b * 2 ^ (s / 12) }')
    sox -R -D -n -r 16000 -c 1 -b 16 "$scratch/note.wav" synth 0.2 "$wave" "$frequency" vol 0.5 fade 0.01 0.2 0.05
    lame --quiet -b 16 -m m --resample 16 "$scratch/note.wav" "${prefix}_${i}.mp3"
  done
done
