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
#   Pictures that are not what they store, and the formats whose ends must come on time:
#   anamorphic.ts    1 s of 176x144 MPEG-2 video flagged 16:9 (wide pixels) in a transport stream
#   rotated.mp4      1 s of 160x96 H.264 whose track says to turn it a quarter clockwise
#   subtitled.mkv    2 s of 160x120 black Theora video with a white caption "HELLO" over 0-2 s
#   surround.wav     1 s of six channels (5.1) of a 440 Hz tone
#   h264.mp4, hevc.mkv, vp8.webm, vp9.webm
#                    2 s of 160x120 video at 10 frames a second in each codec, no audio
#   h264.ts          the same H.264 in a transport stream, whose demuxer tells no length
#   hostile/         copies of tone.ogg and video-only.ogv whose stream headers claim what no
#                    medium has (see make-hostile-ogg.py beside this tool)
# Needs gst-launch-1.0 with the base plug-ins (rawvideoparse, mpeg2enc, mpegtsmux and x265enc
# from the bad ones, twolame, lame and xingmux from the good ones, x264enc from the ugly ones)
# and python3.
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

gst-launch-1.0 -q \
  videotestsrc num-buffers=25 \
    ! video/x-raw,format=I420,width=176,height=144,framerate=25/1,pixel-aspect-ratio=16/11 \
    ! mpeg2enc aspect=3 ! mpegvideoparse ! mpegtsmux ! filesink location="$out/anamorphic.ts"

# The muxer writes no orientation of its own, so the track header's matrix is set to a quarter
# turn clockwise afterwards, as a phone writes it.
gst-launch-1.0 -q \
  videotestsrc num-buffers=10 ! video/x-raw,width=160,height=96,framerate=10/1 \
    ! x264enc ! mp4mux ! filesink location="$out/rotated.mp4"
python3 - "$out/rotated.mp4" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = data.find(b"tkhd")
assert at > 0 and data[at + 4] == 0, "no version-0 track header"
data[at + 44:at + 80] = struct.pack(">9I", 0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000)
open(path, "wb").write(data)
PY

printf '1\n00:00:00,000 --> 00:00:02,000\nHELLO\n\n' > "$work/caption.srt"
gst-launch-1.0 -q \
  matroskamux name=mux ! filesink location="$out/subtitled.mkv" \
  videotestsrc pattern=black num-buffers=20 ! video/x-raw,width=$width,height=$height,framerate=$fps/1 \
    ! theoraenc ! queue ! mux. \
  filesrc location="$work/caption.srt" ! subparse ! text/x-raw,format=utf8 ! queue ! mux.

gst-launch-1.0 -q \
  audiotestsrc wave=sine freq=440 samplesperbuffer=$samples num-buffers=10 \
    ! audio/x-raw,format=S16LE,rate=44100,channels=6,channel-mask=\(bitmask\)0x3f ! wavenc \
    ! filesink location="$out/surround.wav"

for codec in "h264.mp4:x264enc:h264parse ! mp4mux" "hevc.mkv:x265enc speed-preset=ultrafast:h265parse ! matroskamux" \
             "h264.ts:x264enc:h264parse ! mpegtsmux" "vp8.webm:vp8enc deadline=1:webmmux" "vp9.webm:vp9enc deadline=1 cpu-used=8:webmmux"; do
  IFS=: read -r name encoder muxer <<< "$codec"
  # shellcheck disable=SC2086
  gst-launch-1.0 -q videotestsrc num-buffers=20 ! video/x-raw,width=$width,height=$height,framerate=$fps/1 \
    ! $encoder ! $muxer ! filesink location="$out/$name"
done

python3 "$(dirname "$0")/make-hostile-ogg.py" "$out/tone.ogg" "$out/video-only.ogv" "$out/hostile"
