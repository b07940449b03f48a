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
#   MPEG audio without an index, so only a scan of its frames tells its length exactly:
#   cbr.mp3          5 s of a 440 Hz stereo tone, MP3 at a constant 128 kbit/s
#   vbr.mp3          6 s, MP3 of variable bit rate: 3 s of a tone, then 3 s of noise, which
#                    take far more bits
#   vbr-xing.mp3     the same frames behind a Xing header that gives their count
#   short.mp2        1 s of a 440 Hz stereo tone, MPEG-1 Layer 2
#   long.mp2         12 s of the same
# Needs gst-launch-1.0 with the base plug-ins (rawvideoparse from the bad ones, twolame, lame and
# xingmux from the good ones).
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

# MPEG audio of known lengths, in tenths of a second of stereo at 44.1 kHz.
stereo="audio/x-raw,rate=44100,channels=2"
tone() {  # tone TENTHS [WAVE]
  echo "audiotestsrc wave=${2:-sine} samplesperbuffer=$samples num-buffers=$1 ! $stereo"
}
# shellcheck disable=SC2046
gst-launch-1.0 -q $(tone 50) ! lamemp3enc target=bitrate bitrate=128 cbr=true \
  ! filesink location="$out/cbr.mp3"
# shellcheck disable=SC2046
gst-launch-1.0 -q concat name=both ! $stereo ! lamemp3enc target=quality quality=2 \
    ! filesink location="$out/vbr.mp3" \
  $(tone 30) ! both. \
  $(tone 30 white-noise) ! both.
gst-launch-1.0 -q filesrc location="$out/vbr.mp3" ! mpegaudioparse ! xingmux \
  ! filesink location="$out/vbr-xing.mp3"
for length in short:10 long:120; do
  # shellcheck disable=SC2046
  gst-launch-1.0 -q $(tone "${length#*:}") ! twolamemp2enc ! filesink location="$out/${length%%:*}.mp2"
done
