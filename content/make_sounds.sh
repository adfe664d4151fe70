#!/usr/bin/env bash
# Synthesizes the game's sounds and music with sox into Ogg Vorbis files.
#   make_sounds.sh OUTPUT_FOLDER
set -euo pipefail
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
S="-r 44100 -c 2"

# One plucked note: NAME NOTE LENGTH VOLUME
note() { sox -n $S "$tmp/$1.wav" synth "$3" pluck "$2" vol "$4" fade 0 "$3" 0.05; }

# Short effects.
sox -n $S "$tmp/click.wav" synth 0.04 square 1800 vol 0.25 fade 0 0.04 0.03
sox -n $S "$tmp/find_a.wav" synth 0.12 sine E6 vol 0.45 fade 0 0.12 0.05
sox -n $S "$tmp/find_b.wav" synth 0.12 sine G6 vol 0.45 fade 0 0.12 0.05
sox -n $S "$tmp/find_c.wav" synth 0.35 sine C7 vol 0.45 fade 0 0.35 0.3
sox "$tmp/find_a.wav" "$tmp/find_b.wav" "$tmp/find_c.wav" "$tmp/find.wav" reverb 30
sox -n $S "$tmp/miss.wav" synth 0.25 sawtooth 110 sawtooth 116 vol 0.35 lowpass 600 fade 0 0.25 0.2
sox -n $S "$tmp/hint.wav" synth 0.8 sine 700-2400 vol 0.3 tremolo 18 60 fade 0.05 0.8 0.4 reverb 50
for n in C5:0.18 E5:0.18 G5:0.18 C6:0.7; do
  sox -n $S "$tmp/fan_${n%%:*}.wav" synth "${n##*:}" square "${n%%:*}" sawtooth "${n%%:*}" vol 0.22 lowpass 2500 fade 0 "${n##*:}" 0.08
done
sox "$tmp/fan_C5.wav" "$tmp/fan_E5.wav" "$tmp/fan_G5.wav" "$tmp/fan_C6.wav" "$tmp/fanfare.wav" reverb 40

# The music: a slow plucked progression (C, Am, F, G), two bars each, looped by the game.
i=0
for chord in "C4 E4 G4 C5 G4 E4" "A3 C4 E4 A4 E4 C4" "F3 A3 C4 F4 C4 A3" "G3 B3 D4 G4 D4 B3"; do
  for rep in 1 2; do
    for n in $chord; do i=$((i+1)); note "m$(printf %03d $i)" "$n" 0.5 0.5; done
  done
done
sox "$tmp"/m*.wav "$tmp/music_dry.wav"
sox -n $S "$tmp/pad.wav" synth 24 sine C3 sine G3 vol 0.08 tremolo 0.25 40
sox -m "$tmp/music_dry.wav" "$tmp/pad.wav" "$tmp/music.wav" reverb 60 trim 0 24

# Room tone with a soft crackle of the stove, looped by the game.
sox -n $S "$tmp/ambience.wav" synth 12 brownnoise vol 0.12 lowpass 400 tremolo 0.2 30 fade 0.5 12 0.5

# The intro's soundtrack: a swelling chord. Its four tones come one to a channel: they are mixed
# down to the two channels of the file before the reverb, which takes at most two.
sox -n $S "$tmp/intro.wav" synth 6 sine C3 sine E4 sine G4 sine C5 vol 0.12 fade 2 6 2 channels 2 reverb 70

for f in click find miss hint fanfare music ambience intro; do
  sox "$tmp/$f.wav" -C 4 "$out/$f.ogg"
done
