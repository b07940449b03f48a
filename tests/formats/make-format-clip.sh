#!/usr/bin/env bash
# Makes one clip of the format table: make-format-clip.sh ROW FILE. Every clip but the large one
# lasts 2 s; video shows one solid colour per second (red, then green) so a screenshot tells the
# picture from the black around it; audio is a 440 Hz tone. The MP4 clips have their index first,
# as files made for the web do. Needs gst-launch-1.0 with the good, bad and ugly plug-ins and
# gstreamer1.0-libav, and ffmpeg for the rotated clip.
# Exits non-zero, saying why, when the clip cannot be made.
set -euo pipefail

row="${1:?usage: make-format-clip.sh ROW FILE}"
out="${2:?usage: make-format-clip.sh ROW FILE}"
seconds=2

# colours W H FPS [PAR]: the picture source, ending in a pad to link on, one colour a second.
colours() {
  local caps="video/x-raw,format=I420,width=$1,height=$2,framerate=$3/1,pixel-aspect-ratio=${4:-1/1}"
  local parts="" colour
  for colour in 0xffff0000 0xff00ff00; do
    parts+=" videotestsrc pattern=solid-color foreground-color=$colour num-buffers=$3 ! $caps ! picture."
  done
  echo "concat name=picture $parts picture."
}
# tone CHANNELS RATE: 2 s of audio, ending in a pad to link on.
tone() {
  echo "audiotestsrc wave=sine freq=440 samplesperbuffer=$(($2 / 10)) num-buffers=$((seconds * 10)) \
    ! audio/x-raw,rate=$2,channels=$1 ! audioconvert"
}
h264="x264enc speed-preset=ultrafast key-int-max=10 ! h264parse"
aac="avenc_aac ! aacparse"
# A run of gst-launch has been seen to stall on a loaded machine, saying nothing; a clip takes well
# under a second, so a stalled run is ended and made once more. Ending it here, rather than leaving
# it to the test, also keeps no orphan holding the test's output open.
run() {
  timeout 15 gst-launch-1.0 -q "$@" && return
  echo "make-format-clip.sh: gst-launch-1.0 failed or stalled for $row; once more" >&2
  timeout 15 gst-launch-1.0 -q "$@"
}

# shellcheck disable=SC2046,SC2086
case "$row" in
  mp4-h264-aac) run $(colours 160 120 10) ! $h264 ! mp4mux faststart=true name=mux ! filesink location="$out" $(tone 2 44100) ! $aac ! mux. ;;
  # 4 s of noise kept lossless: about 12 MB, far more than a player reads ahead, so a seek near its
  # end has to ask the server for a byte range.
  mp4-large) seconds=4
    run videotestsrc pattern=snow num-buffers=100 ! video/x-raw,format=I420,width=320,height=240,framerate=25/1 \
      ! x264enc pass=quant quantizer=0 speed-preset=ultrafast key-int-max=25 ! h264parse ! mp4mux faststart=true name=mux \
      ! filesink location="$out" $(tone 2 44100) ! $aac ! mux. ;;
  mkv-h265) run $(colours 160 120 10) ! x265enc key-int-max=10 ! h265parse \
      ! matroskamux name=mux ! filesink location="$out" $(tone 2 44100) ! $aac ! mux. ;;
  webm-vp9-opus) run $(colours 160 120 10) ! vp9enc deadline=1 ! webmmux name=mux ! filesink location="$out" \
      $(tone 2 48000) ! opusenc ! mux. ;;
  webm-av1-opus) run $(colours 160 120 10) ! av1enc usage-profile=realtime cpu-used=8 ! av1parse \
      ! webmmux name=mux ! filesink location="$out" $(tone 2 48000) ! opusenc ! mux. ;;
  # 720x576 stored, shown 16:9: square pixels would draw it 5:4.
  ts-mpeg2-anamorphic) run $(colours 720 576 25 64/45) ! mpeg2enc ! mpegvideoparse \
      ! mpegtsmux name=mux ! filesink location="$out" $(tone 2 48000) ! twolamemp2enc ! mpegaudioparse ! mux. ;;
  ts-h264-aac) run $(colours 160 120 10) ! $h264 ! mpegtsmux name=mux ! filesink location="$out" \
      $(tone 2 44100) ! $aac ! mux. ;;
  avi-mjpeg) run $(colours 160 120 10) ! jpegenc ! avimux name=mux ! filesink location="$out" \
      $(tone 2 44100) ! audio/x-raw,format=S16LE ! mux. ;;
  # GStreamer's ASF muxer writes an encoder's timestamps as they come, not from the clip's start
  # (its video encoder starts them 1000 hours in), so every frame would fall past the end; ffmpeg
  # encodes the clip made plain.
  asf-wmv2-wma2) run $(colours 160 120 10) ! jpegenc ! matroskamux name=mux ! filesink location="$out.plain.mkv" \
      $(tone 2 44100) ! audio/x-raw,format=S16LE ! mux.
    timeout 15 ffmpeg -loglevel error -y -i "$out.plain.mkv" -c:v wmv2 -c:a wmav2 -f asf "$out" ;;
  ogg-theora-vorbis) run $(colours 160 120 10) ! theoraenc ! oggmux name=mux ! filesink location="$out" \
      $(tone 2 44100) ! vorbisenc ! mux. ;;
  mp3-cbr) run $(tone 2 44100) ! lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink location="$out" ;;
  # No Xing header: only a scan of the frames tells the length.
  mp3-vbr) run concat name=both ! lamemp3enc target=quality quality=2 ! filesink location="$out" \
      audiotestsrc wave=sine num-buffers=10 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! both. \
      audiotestsrc wave=white-noise num-buffers=10 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! both. ;;
  wav) run $(tone 2 44100) ! wavenc ! filesink location="$out" ;;
  flac) run $(tone 2 44100) ! flacenc ! filesink location="$out" ;;
  m4a-aac) run $(tone 2 44100) ! $aac ! mp4mux ! filesink location="$out" ;;
  mkv-srt)
    printf '1\n00:00:00,000 --> 00:00:02,000\nSUBTITLE TEXT\n\n' > "$out.srt"
    run $(colours 320 240 10) ! $h264 ! matroskamux name=mux ! filesink location="$out" \
      filesrc location="$out.srt" ! subparse ! text/x-raw,format=utf8 ! mux. ;;
  # Stored landscape, with the matrix a phone writes for a picture turned by a quarter. GStreamer's
  # MP4 muxer writes no rotation, so ffmpeg copies the streams and adds it.
  mp4-rotate90) run $(colours 160 120 10) ! $h264 ! mp4mux name=mux ! filesink location="$out.plain.mp4" \
      $(tone 2 44100) ! $aac ! mux.
    timeout 15 ffmpeg -loglevel error -y -i "$out.plain.mp4" -c copy -metadata:s:v:0 rotate=90 -f mp4 "$out" ;;
  mp4-portrait) run $(colours 120 160 10) ! $h264 ! mp4mux name=mux ! filesink location="$out" \
      $(tone 2 44100) ! $aac ! mux. ;;
  m4a-aac-5.1) run $(tone 6 48000) ! audio/x-raw,channel-mask=\(bitmask\)0x3f ! $aac ! mp4mux ! filesink location="$out" ;;
  mkv-ac3-5.1) run $(tone 6 48000) ! audio/x-raw,channel-mask=\(bitmask\)0x3f ! avenc_ac3 ! ac3parse \
      ! matroskamux ! filesink location="$out" ;;
  # Frames dropped at random from a 25 fps source leave gaps of varying length between them.
  mkv-vfr) run $(colours 160 120 25) ! identity drop-probability=0.4 ! $h264 ! matroskamux name=mux \
      ! filesink location="$out" $(tone 2 44100) ! $aac ! mux. ;;
  ogg-vorbis) run $(tone 2 44100) ! vorbisenc ! oggmux ! filesink location="$out" ;;
  # A playlist of 1 s MPEG-TS segments beside it, ended as a finished programme is.
  hls) run $(colours 160 120 10) ! $h264 ! hlssink2 name=hls target-duration=1 max-files=0 playlist-length=0 \
      playlist-location="$out" location="$(dirname "$out")/segment%05d.ts" $(tone 2 44100) ! $aac ! hls.audio ;;
  *) echo "make-format-clip.sh: no row $row" >&2; exit 2 ;;
esac
