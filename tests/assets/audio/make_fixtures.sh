#!/usr/bin/env bash
# Rebuilds the audio test fixtures in this folder. The generated files are committed,
# so the build and CI never run this; it needs python3 and lame (Debian package "lame").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# tone NAME SECONDS RATE CHANNELS HZ: a sine tone at half scale as 16-bit PCM WAV.
tone() {
  python3 - "$tmp/$1.wav" "$2" "$3" "$4" "$5" <<'PY'
import math, struct, sys, wave
path, seconds, rate, channels, hz = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
frames = round(seconds * rate)
with wave.open(path, "wb") as w:
    w.setnchannels(channels)
    w.setsampwidth(2)
    w.setframerate(rate)
    data = bytearray()
    for i in range(frames):
        s = int(16383 * math.sin(2 * math.pi * hz * i / rate))
        data += struct.pack("<h", s) * channels
    w.writeframes(bytes(data))
PY
}

tone tone_500ms 0.5 44100 1 440
tone tone_1200ms 1.2 44100 2 660
tone tone_250ms_22k 0.25 22050 1 880
# lame writes its info tag with the encoder delay and padding, so the decoder
# trims the tones back to their exact lengths.
lame --quiet -b 48 -m m "$tmp/tone_500ms.wav" "$here/tone_500ms.mp3"
lame --quiet -b 64 -m j --resample 44.1 "$tmp/tone_1200ms.wav" "$here/tone_1200ms.mp3"
cp "$tmp/tone_250ms_22k.wav" "$here/tone_250ms_22k.wav"

# Files that must be refused.
: > "$here/empty.mp3"
printf 'This is a text file with an audio name.\n' > "$here/not_audio.mp3"
head -c 64 "$here/tone_1200ms.mp3" > "$here/truncated.mp3"
