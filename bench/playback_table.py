#!/usr/bin/env python3
"""Playback CPU and peak memory of the container against GStreamer's own player, side by side.

Each row plays one 5 s clip in the container (`jovplayer --headless --exit-on-finished`) and in
`gst-launch-1.0 playbin`, alternately, PAIRS times; the medians of CPU time (user + system) and of
peak resident memory are printed with their ratios (ours over theirs: below 1 is better). The
net CPU ratio takes off each side's cost of starting, opening and ending: the median CPU of
playing a one-frame clip of the same codec and size the same way; the grown memory ratio
likewise compares how far each side's peak rises above its peak for that clip.
The anchor scales as the container does: its video sink converts and scales into BGRx at the
size the container's picture has in that row (read from the container's own run) and runs on
the clock, audio into a fake sink. With `mpv` on the PATH its CPU is printed too, scaling
into BGRx at the same size with its own filter before dropping the frames (`--vo=null`).

Usage: bench/playback_table.py [--build build] [--pairs 5] [--only 720p] [--clips DIR]
       [--sizes-from build]   (to measure a build from before the branch scaled)
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

SOURCES = {"360p": (640, 360), "720p": (1280, 720), "1080p": (1920, 1080), "2160p": (3840, 2160)}
CODECS = {
    "h264": ("x264enc speed-preset=veryfast tune=zerolatency", "mp4mux", "mp4"),
    "vp8": ("vp8enc deadline=1 cpu-used=8 target-bitrate=4000000", "webmmux", "webm"),
}
SECONDS = 5
# (codec, source, control size, stretched): the rows of the table.
ROWS = [(codec, source, "480x360", False) for codec in CODECS for source in SOURCES] + [
    ("h264", "1080p", "1280x720", False),
    ("h264", "1080p", "1920x1080", False),
    ("h264", "720p", "1280x720", False),
    ("h264", "720p", "1920x1080", False),
    ("h264", "720p", "1920x1080", True),
]
PICTURE_CAPS = re.compile(r"set new caps (video/x-raw, [^\n]*format=\(string\)BGRx[^\n]*)")
FIELD = re.compile(r"(width|height)=\(int\)(\d+)")


def make_clip(folder, codec, source, frames=SECONDS * 25):
    width, height = SOURCES[source]
    encoder, muxer, extension = CODECS[codec]
    path = os.path.join(folder, f"{codec}-{source}-{frames}.{extension}")
    if not os.path.exists(path):
        pipeline = (f"videotestsrc num-buffers={frames} pattern=ball ! "
                    f"video/x-raw,width={width},height={height},framerate=25/1 ! {encoder} ! {muxer} ! "
                    f"filesink location={path}.part")
        subprocess.run(["gst-launch-1.0", "-q"] + pipeline.split(), check=True)
        os.rename(path + ".part", path)
    return path


def measured(command, env, stderr=subprocess.DEVNULL):
    """CPU seconds and peak KiB of one child run, and its standard error when asked for."""
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=stderr, text=True)
    errors = child.stderr.read() if stderr == subprocess.PIPE else ""
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({os.waitstatus_to_exitcode(status)}): {' '.join(command)}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, errors


def screen_for(size):
    """The headless screen's size for a control of `size`: room for it and its frame, no more, as
    the screen's pixels count in the container's memory and not in the anchor's."""
    width, height = (int(part) for part in size.split("x"))
    return f"{max(1024, width + 64)}x{max(768, height + 64)}"


def ours_command(player, clip, size, stretched):
    command = [player, "--headless", "--exit-on-finished", "--quit-after", "60", "--size", size]
    if stretched:
        command += ["--param", "StretchVideo=true"]
    return command + [clip]


def picture_size(player, clip, size, stretched, env):
    """The size the container's video branch scales to in this row, from its caps log."""
    probe = dict(env, GST_DEBUG="capsfilter:5", GST_DEBUG_NO_COLOR="1")
    _, _, errors = measured(ours_command(player, clip, size, stretched), probe, subprocess.PIPE)
    found = PICTURE_CAPS.findall(errors)
    if not found:
        sys.exit(f"the container did not scale {clip} in {size}")
    fields = dict(FIELD.findall(found[-1]))
    return int(fields["width"]), int(fields["height"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--sizes-from", default="",
                        help="the build whose video branch tells the picture sizes (default: --build)")
    parser.add_argument("--only", default="", help="rows whose description contains this text")
    parser.add_argument("--clips", default=os.path.join(tempfile.gettempdir(), "jov-playback-table"))
    args = parser.parse_args()
    player = os.path.abspath(os.path.join(args.build, "bin", "jovplayer"))
    prober = os.path.abspath(os.path.join(args.sizes_from or args.build, "bin", "jovplayer"))
    os.makedirs(args.clips, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="jov-playback-")
    base = dict(os.environ, JOV_AUDIO_SINK="fakesink sync=true", JOV_DISPLAY="headless",
                JOV_REGISTRY=os.path.join(scratch, "registry"))
    mpv = shutil.which("mpv")
    print(f"{'row':<34} {'picture':>9} {'cpu ours':>9} {'playbin':>8} {'ratio':>6} {'net':>6} "
          f"{'MiB ours':>9} {'playbin':>8} {'ratio':>6} {'grown':>6}" + (f" {'mpv':>6} {'ratio':>6}" if mpv else ""))
    for codec, source, size, stretched in ROWS:
        row = f"{codec} {source} in {size}" + (" stretched" if stretched else "")
        if args.only not in row:
            continue
        clip = make_clip(args.clips, codec, source)
        env = dict(base, JOV_SCREEN_SIZE=screen_for(size))
        width, height = picture_size(prober, clip, size, stretched, env)
        short = make_clip(args.clips, codec, source, 1)

        def anchor(path):
            return ["gst-launch-1.0", "-q", "playbin", "uri=file://" + path, "audio-sink=fakesink sync=true",
                    f"video-sink=videoconvertscale add-borders=false ! "
                    f"video/x-raw,format=BGRx,width={width},height={height},pixel-aspect-ratio=1/1 ! fakesink sync=true"]

        ours, theirs, floor, oursStart, theirsStart = [], [], [], [], []
        for _ in range(args.pairs):
            ours.append(measured(ours_command(player, clip, size, stretched), env))
            theirs.append(measured(anchor(clip), env))
            oursStart.append(measured(ours_command(player, short, size, stretched), env))
            theirsStart.append(measured(anchor(short), env))
            if mpv:
                floor.append(measured([mpv, "--really-quiet", "--vo=null", "--ao=null",
                                      f"--vf=scale=w={width}:h={height},format=fmt=bgr0", clip], env))
        cpu = [statistics.median(run[0] for run in runs) for runs in (ours, theirs, oursStart, theirsStart)]
        peak = [statistics.median(run[1] for run in runs) / 1024 for runs in (ours, theirs, oursStart, theirsStart)]
        net = (cpu[0] - cpu[2]) / max(cpu[1] - cpu[3], 1e-3)
        grown = (peak[0] - peak[2]) / max(peak[1] - peak[3], 1e-3)
        line = (f"{row:<34} {f'{width}x{height}':>9} {cpu[0]:9.3f} {cpu[1]:8.3f} {cpu[0] / cpu[1]:6.2f} {net:6.2f} "
                f"{peak[0]:9.1f} {peak[1]:8.1f} {peak[0] / peak[1]:6.2f} {grown:6.2f}")
        if mpv:
            mpv_cpu = statistics.median(run[0] for run in floor)
            line += f" {mpv_cpu:6.3f} {cpu[0] / mpv_cpu:6.2f}"
        print(line, flush=True)
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
