#!/usr/bin/env bash
# Makes the media the graph's tests play, into the folder given (created if missing):
#   colours.ogv      4 s of 160x120 video at 10 frames a second, one colour per whole second
#                    (red, green, blue, white), with a 440 Hz mono tone: Theora and Vorbis in Ogg
#   tone.ogg         3 s of an 880 Hz mono tone, Vorbis in Ogg, no video
#   undecodable.bin  8 KiB of a byte pattern that is no format any decoder knows
#   dualmono.mp2     3 s of MPEG-1 Layer 2 audio in dual-channel mode carrying two mono programs:
#                    a 440 Hz tone in the first (left), an 880 Hz tone in the second (right)
#   video-only.ogv   1 s of Theora video in Ogg without any audio
#   live.ogg         20 s of a 660 Hz mono tone, Vorbis in Ogg, that the test server streams
# Needs gst-launch-1.0 with the base plug-ins (rawvideoparse from the bad ones, twolame from the
# good ones).
# Exits non-zero, saying why, when a file cannot be made.
set -euo pipefail

out="${1:?usage: make-test-media.sh OUTPUT-FOLDER}"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/jov-media.XXXXXX")"
trap 'rm -rf "$work"' EXIT

width=160
height=120
fps=10
seconds=4

# One frame of a solid colour as raw BGRx, built by doubling a single pixel and cutting it to size.
solid_frame() {  # solid_frame B G R FILE
  printf "\\x$1\\x$2\\x$3\\x00" > "$4"
  for _ in $(seq 15); do cat "$4" "$4" > "$4.tmp" && mv "$4.tmp" "$4"; done
  head -c $((width * height * 4)) "$4" > "$4.tmp" && mv "$4.tmp" "$4"
}

raw="$work/colours.bgrx"
: > "$raw"
for colour in "00 00 ff" "00 ff 00" "ff 00 00" "ff ff ff"; do
  # shellcheck disable=SC2086
  solid_frame $colour "$work/frame"
  for _ in $(seq "$fps"); do cat "$work/frame" >> "$raw"; done
done

samples=4410  # a tenth of a second at 44.1 kHz per buffer
gst-launch-1.0 -q \
  oggmux name=mux ! filesink location="$out/colours.ogv" \
  filesrc location="$raw" \
    ! rawvideoparse width=$width height=$height format=bgrx framerate=$fps/1 \
    ! videoconvert ! theoraenc ! queue ! mux. \
  audiotestsrc wave=sine freq=440 samplesperbuffer=$samples num-buffers=$((seconds * 10)) \
    ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! queue ! mux.

gst-launch-1.0 -q \
  audiotestsrc wave=sine freq=880 samplesperbuffer=$samples num-buffers=30 \
    ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! oggmux \
    ! filesink location="$out/tone.ogg"

# A pattern that no type finder recognises, repeated to 8 KiB.
for _ in $(seq 512); do printf 'JOV\x01\x7f\x13\x99\xee\x42\x00\xa5\x5a\x11\x22\x33\x44'; done \
  > "$out/undecodable.bin"

# Each program is panned hard to its own side before the two are summed, so the left channel
# holds the first program alone and the right channel the second.
gst-launch-1.0 -q \
  audiomixer name=mix ! audio/x-raw,format=S16LE,rate=44100,channels=2 \
    ! twolamemp2enc mode=dual ! filesink location="$out/dualmono.mp2" \
  audiotestsrc wave=sine freq=440 samplesperbuffer=$samples num-buffers=30 \
    ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! audiopanorama method=simple panorama=-1 ! mix. \
  audiotestsrc wave=sine freq=880 samplesperbuffer=$samples num-buffers=30 \
    ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! audiopanorama method=simple panorama=1 ! mix.

gst-launch-1.0 -q \
  videotestsrc num-buffers=$fps ! video/x-raw,width=$width,height=$height,framerate=$fps/1 \
    ! theoraenc ! oggmux ! filesink location="$out/video-only.ogv"

gst-launch-1.0 -q \
  audiotestsrc wave=sine freq=660 samplesperbuffer=$samples num-buffers=200 \
    ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! oggmux \
    ! filesink location="$out/live.ogg"
