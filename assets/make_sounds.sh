#!/usr/bin/env bash
# Makes Handhold's sound effects into assets/sound/: voices from espeak-ng, everything
# else synthesised with sox. Every file is a WAV, mono, 16-bit, 44100 Hz, peaking at -1 dBFS
# or below.
#
# Made for a phone's speaker, which plays next to nothing under 400 Hz: every clip has most
# of its character above that (its energy above 400 Hz at most 12 dB under its whole
# energy), so a thud is a knock with harmonics rather than a bare low sine. The voices
# (grunts, screams, cries) and the thuds (grabs, bounces, clicks) share one loudness: an RMS
# of LEVEL dBFS over the clip, which is trimmed to its sounding part (see level below).
#
# The sound player raises the pitch of most clips as it plays them (grunts x1.5, screams,
# grabs, clicks and the win sound x1.25, death cries x1.4; the wall bounce keeps whatever
# pitch was set last), which also makes them shorter. So the voices here are made lower
# and a little slower than they should finally sound.
#
# sox runs with -R (repeatable: fixed seeds for noise and dither), so re-running gives the
# same files with the same tools.
#
# Usage: bash assets/make_sounds.sh [FOLDER]   (default: assets/sound)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/sound}"
for tool in sox espeak-ng; do
    command -v "$tool" >/dev/null || { echo "make_sounds.sh: $tool not found" >&2; exit 1; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
rm -rf "$out"
mkdir -p "$out"

FMT=(-r 44100 -c 1 -b 16)
SOX=(sox -R -V1)

# The loudness every voice and thud is brought to: RMS over the whole (trimmed) clip, dBFS.
# A clip whose peaks would pass -1 dBFS there stops at -1 dBFS peak instead (the voices are
# shaped so that none does by much).
LEVEL=-12

# level IN OUT: IN brought to LEVEL, in the final format.
level() {
    local rms peak gain
    read -r rms peak < <("${SOX[@]}" "$1" -n stats 2>&1 |
        awk '/^RMS lev dB/ {r = $4} /^Pk lev dB/ {p = $4} END {print r, p}')
    gain="$(awk -v t="$LEVEL" -v r="$rms" -v p="$peak" 'BEGIN {g = t - r; if (p + g > -1) g = -1 - p; print g}')"
    "${SOX[@]}" "$1" "${FMT[@]}" "$2" gain "$gain"
}

# finish IN OUT [effects...]: trims the silence espeak leaves around a word, applies the
# effects, fades the ends so nothing clicks, and brings the clip to LEVEL. Every voice loses
# what lies under 150 Hz (a rumble a phone cannot play, and headroom taken from the rest).
finish() {
    local in="$1" outfile="$2"
    shift 2
    "${SOX[@]}" "$in" "${FMT[@]}" "$tmp/f.wav" \
        silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse "$@" highpass 150
    # effects like reverb leave a near-silent tail: cut it before the final fade
    "${SOX[@]}" "$tmp/f.wav" "${FMT[@]}" "$tmp/g2.wav" reverse silence 1 0.005 0.2% reverse
    "${SOX[@]}" "$tmp/g2.wav" "${FMT[@]}" "$tmp/g3.wav" fade q 0.005 -0 0.05 norm -1
    level "$tmp/g3.wav" "$outfile"
}

# say OUT VOICE PITCH SPEED TEXT: one espeak-ng utterance, raw (22050 Hz).
say() {
    espeak-ng -v "$2" -p "$3" -s "$4" -a 150 -w "$1" "$5"
}

# The voices are driven hard into the overdrive (norm first, so every voice meets it at the
# same level): the soft clipping gives the throaty edge of effort and flattens the peaks of
# each glottal pulse, so that a voice reaches LEVEL without its peaks passing -1 dBFS.

# --- grunts: short effort noises at each leap (played at pitch 1.5) ---------
grunts=(
    "en-us+m3 22 150 hup"
    "en-us+m1 30 170 hah"
    "en-gb+m7 18 140 hyuh"
    "en-us+f2 38 160 hep"
    "en-us+m2 26 130 umph"
    "en-gb+f4 40 170 hoop"
)
i=1
for entry in "${grunts[@]}"; do
    read -r voice pitch speed text <<<"$entry"
    say "$tmp/g.wav" "$voice" "$pitch" "$speed" "$text"
    finish "$tmp/g.wav" "$out/grunt_$i.wav" pitch -200 norm -1 overdrive 20 lowpass 4000 \
        trim 0 0.45
    i=$((i + 1))
done

# --- screams: a long fall (played at pitch 1.25) ----------------------------
# The pitch bends down as the voice falls away; a tremolo gives it some panic.
screams=(
    "en-us+m3 70 95 aaaaaaaaaah -500"
    "en-us+f3 85 95 waaaaaaaaah -600"
    "en-gb+m1 60 90 noooooooooo -400"
    "en-us+f4 90 100 yaaaaaaaaah -700"
)
i=1
for entry in "${screams[@]}"; do
    read -r voice pitch speed text bend <<<"$entry"
    say "$tmp/s.wav" "$voice" "$pitch" "$speed" "$text"
    finish "$tmp/s.wav" "$out/scream_$i.wav" tempo 0.8 trim 0 1.4 \
        bend 0.25,"$bend",1.0 tremolo 7 35 norm -1 overdrive 10 reverb 20 50 40 \
        fade q 0 1.4 0.3
    i=$((i + 1))
done

# --- death cries (played at pitch 1.4) ---------------------------------------
deaths=(
    "en-us+m3 35 85 ohhh_noooo -300"
    "en-gb+m7 25 80 aaaaaargh -400"
    "en-us+f2 55 80 owwwwwww -500"
)
i=1
for entry in "${deaths[@]}"; do
    read -r voice pitch speed text bend <<<"$entry"
    say "$tmp/d.wav" "$voice" "$pitch" "$speed" "${text//_/ }"
    finish "$tmp/d.wav" "$out/death_$i.wav" trim 0 1.3 bend 0.15,"$bend",0.8 \
        norm -1 overdrive 10 reverb 25 50 50 fade q 0 1.3 0.25
    i=$((i + 1))
done

# --- grabs: a chalky slap of a hand on a hold (played at pitch 1.25) --------
# The slap is a burst of noise around 1.5-4 kHz (skin and chalk) over a short hollow knock of
# the plastic hold (a few hundred Hz and its overtone); only a little low thump is left, which
# a small speaker would drop anyway.
grab() {  # OUT NOISE_CENTRE_HZ KNOCK_START_HZ LENGTH_S
    local len="$4" knock="$3"
    "${SOX[@]}" -n "${FMT[@]}" "$tmp/n.wav" synth "$len" pinknoise band "$2" 2400 \
        fade q 0.001 "$len" "$(awk "BEGIN{print $len*0.9}")"
    "${SOX[@]}" -n "${FMT[@]}" "$tmp/k.wav" synth "$len" sine "$knock-$((knock * 2 / 3))" \
        sine "$((knock * 5 / 2))-$((knock * 5 / 3))" remix 1v0.7,2v0.3 \
        fade q 0.001 "$len" "$(awk "BEGIN{print $len*0.95}")"
    "${SOX[@]}" -n "${FMT[@]}" "$tmp/t.wav" synth "$len" sine 160-60 \
        fade q 0.001 "$len" "$(awk "BEGIN{print $len*0.9}")"
    "${SOX[@]}" -m -v 1.0 "$tmp/n.wav" -v 0.9 "$tmp/k.wav" -v 0.35 "$tmp/t.wav" "${FMT[@]}" \
        "$tmp/grab.wav" reverse fade q 0.02 reverse norm -1
    level "$tmp/grab.wav" "$1"
}
grab "$out/grab_1.wav" 2000 620 0.10
grab "$out/grab_2.wav" 1600 520 0.12
grab "$out/grab_3.wav" 2600 720 0.09

# --- wall bounces: a body bumping into a post --------------------------------
# bounce_1, the soft thud: a falling low tone driven into the overdrive, so that its
# harmonics (up to 1.8 kHz) carry the thud on a speaker that cannot play the tone itself
# (the ear hears the missing low tone in them), thinned under 150 Hz; a dull knock of noise;
# and the post's short hollow ring.
"${SOX[@]}" -n "${FMT[@]}" "$tmp/b1.wav" synth 0.28 sine 150-60 fade q 0.002 0.28 0.25 \
    overdrive 30 highpass 150 lowpass 1800
"${SOX[@]}" -n "${FMT[@]}" "$tmp/b2.wav" synth 0.06 brownnoise band 900 900 fade q 0.001 0.06 0.05
"${SOX[@]}" -n "${FMT[@]}" "$tmp/b4.wav" synth 0.16 sine 440-340 fade q 0.001 0.16 0.15
"${SOX[@]}" -m "$tmp/b1.wav" "$tmp/b2.wav" -v 0.6 "$tmp/b4.wav" "${FMT[@]}" "$tmp/bounce.wav" norm -1
level "$tmp/bounce.wav" "$out/bounce_1.wav"
# bounce_2, the hollower bonk: two falling partials and the same knock.
"${SOX[@]}" -n "${FMT[@]}" "$tmp/b3.wav" synth 0.22 sine 310-210 sine 620-420 \
    remix 1,2 fade q 0.001 0.22 0.2
"${SOX[@]}" -m "$tmp/b3.wav" -v 0.5 "$tmp/b2.wav" "${FMT[@]}" "$tmp/bounce.wav" norm -1
level "$tmp/bounce.wav" "$out/bounce_2.wav"

# --- UI clicks: index 0 a light tick, index 1 a rounder pop -----------------
"${SOX[@]}" -n "${FMT[@]}" "$tmp/click.wav" synth 0.03 sine 2000 sine 3100 remix 1,2 \
    fade q 0.001 0.03 0.025 norm -1
level "$tmp/click.wav" "$out/click.wav"
"${SOX[@]}" -n "${FMT[@]}" "$tmp/click.wav" synth 0.06 sine 900-500 \
    fade q 0.001 0.06 0.05 norm -1
level "$tmp/click.wav" "$out/click_2.wav"

# --- notes for the fanfare, the chime and the party tune ---------------------
# note OUT LENGTH_S SEMITONES_FROM_A4 WAVE [DECAY_S]: one tone with a soft attack.
note() {
    local decay="${5:-$2}"
    "${SOX[@]}" -n "${FMT[@]}" "$1" synth "$2" "$4" "%$3" fade q 0.004 "$2" "$decay"
}

# --- win: a short cheerful fanfare (played at pitch 1.25) -------------------
# G4 C5 E5 then a C major chord; square and triangle layers make it brassy. 0.58 s long, so
# 0.46 s at its pitch: in the dance party a dancer arrives every 0.5 s with this fanfare, and
# each is heard whole before the next begins.
fan=()
k=0
for n in -2 3 7; do
    note "$tmp/w${k}a.wav" 0.07 "$n" square 0.035
    note "$tmp/w${k}b.wav" 0.07 "$((n + 12))" triangle 0.035
    "${SOX[@]}" -m -v 0.5 "$tmp/w${k}a.wav" -v 0.6 "$tmp/w${k}b.wav" "$tmp/w$k.wav" \
        lowpass 4500
    fan+=("$tmp/w$k.wav")
    k=$((k + 1))
done
for n in 3 7 10 15; do
    note "$tmp/c$n.wav" 0.37 "$n" square 0.3
done
"${SOX[@]}" -m "$tmp/c3.wav" "$tmp/c7.wav" "$tmp/c10.wav" "$tmp/c15.wav" "$tmp/chord.wav" \
    lowpass 3500 tremolo 8 20
"${SOX[@]}" "${fan[@]}" "$tmp/chord.wav" "${FMT[@]}" "$out/win.wav" \
    reverb 15 50 30 reverse fade q 0.12 reverse norm -1

# --- unlock: a rising sparkle chime ------------------------------------------
parts=()
k=0
for n in 19 23 26 31 35; do
    note "$tmp/u$k.wav" 0.09 "$n" sine 0.08
    parts+=("$tmp/u$k.wav")
    k=$((k + 1))
done
note "$tmp/u_end.wav" 0.5 38 sine 0.45
"${SOX[@]}" "${parts[@]}" "$tmp/u_end.wav" "${FMT[@]}" "$out/unlock.wav" \
    echo 0.8 0.7 70 0.35 110 0.2 reverb 30 reverse fade q 0.15 reverse norm -1

# --- party loop: 8 s, 120 beats a minute, four bars (C, Am, F, G) -----------
# Every part is built on a grid of quarter beats (0.125 s) and is exactly 8 s long, so
# the loop point falls on a downbeat and nothing rings across it.
Q=0.125
silence() { "${SOX[@]}" -n "${FMT[@]}" "$1" trim 0 "$2"; }

# drums: kick on each beat, clap on 2 and 4, hi-hat on the off-beats
"${SOX[@]}" -n "${FMT[@]}" "$tmp/kick.wav" synth 0.5 sine 160-40 fade q 0.001 0.5 0.36
"${SOX[@]}" "$tmp/kick.wav" "$tmp/kicks.wav" repeat 15
silence "$tmp/half.wav" 0.25
"${SOX[@]}" -n "${FMT[@]}" "$tmp/hat.wav" synth 0.25 whitenoise sinc 7000 \
    fade q 0.001 0.06 0.055 pad 0 0.19 trim 0 0.25
"${SOX[@]}" "$tmp/half.wav" "$tmp/hat.wav" "$tmp/hatbeat.wav"
"${SOX[@]}" "$tmp/hatbeat.wav" "$tmp/hats.wav" repeat 15
silence "$tmp/beat.wav" 0.5
"${SOX[@]}" -n "${FMT[@]}" "$tmp/clap.wav" synth 0.5 pinknoise band 1500 900 \
    fade q 0.001 0.5 0.4
"${SOX[@]}" "$tmp/beat.wav" "$tmp/clap.wav" "$tmp/clapbar.wav"
"${SOX[@]}" "$tmp/clapbar.wav" "$tmp/claps.wav" repeat 7

# bass: eighth notes, root and octave, one chord a bar (semitones from A4)
bass=()
k=0
for root in -33 -36 -40 -38; do     # C2 A1 F1 G1
    for step in 0 12 0 12 0 12 0 12; do
        note "$tmp/bs$k.wav" 0.25 "$((root + step))" square 0.2
        bass+=("$tmp/bs$k.wav")
        k=$((k + 1))
    done
done
"${SOX[@]}" "${bass[@]}" "$tmp/bass.wav" lowpass 700

# lead: a bouncy tune in eighths over the chords ("-" is a rest)
melody=(
    3 7 10 7  12 10 7 -     0 3 7 3   12 10 7 -
    5 8 12 8  15 12 10 8    7 10 14 10  12 - 10 -
)
lead=()
k=0
for n in "${melody[@]}"; do
    if [[ "$n" == "-" ]]; then
        silence "$tmp/ld$k.wav" 0.25
    else
        note "$tmp/ld$k.wav" 0.25 "$n" triangle 0.18
    fi
    lead+=("$tmp/ld$k.wav")
    k=$((k + 1))
done
"${SOX[@]}" "${lead[@]}" "$tmp/lead.wav"

# chords: a soft pad on each bar's first beat, an off-beat stab on the "and" of 2 and 4
pad_bar() {  # OUT n1 n2 n3
    note "$tmp/p1.wav" 2 "$2" sawtooth 1.6
    note "$tmp/p2.wav" 2 "$3" sawtooth 1.6
    note "$tmp/p3.wav" 2 "$4" sawtooth 1.6
    "${SOX[@]}" -m "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/p3.wav" "$1" lowpass 1200
}
pad_bar "$tmp/pad1.wav" -9 -5 -2      # C E G
pad_bar "$tmp/pad2.wav" -12 -9 -5     # A C E
pad_bar "$tmp/pad3.wav" -16 -12 -9    # F A C
pad_bar "$tmp/pad4.wav" -14 -10 -7    # G B D
"${SOX[@]}" "$tmp/pad1.wav" "$tmp/pad2.wav" "$tmp/pad3.wav" "$tmp/pad4.wav" "$tmp/pads.wav"

"${SOX[@]}" -m -v 0.9 "$tmp/kicks.wav" -v 0.25 "$tmp/hats.wav" -v 0.35 "$tmp/claps.wav" \
    -v 0.45 "$tmp/bass.wav" -v 0.5 "$tmp/lead.wav" -v 0.22 "$tmp/pads.wav" \
    "${FMT[@]}" "$tmp/mix.wav"
"${SOX[@]}" "$tmp/mix.wav" "${FMT[@]}" "$out/party_loop.wav" trim 0 8 norm -1

echo "make_sounds.sh: $(ls "$out" | wc -l) sounds written to $out"
