#!/usr/bin/env python3
"""Memory kept after Close: CYCLES open/play/close cycles of one clip, ours against playbin.

Ours is the container (`jovplayer --ipc --headless`): Open, wait for Finished, Close, each cycle.
The anchor is one process that plays the clip in a playbin as many times (through libgstreamer
with ctypes, so no binding module is needed), its video scaled into BGRx at the container's
picture size on the clock and its audio into a fake sink, each cycle ending in the NULL state.
Both print the resident memory after the first and the last cycle (VmRSS, MiB) and the ratio.

Usage: bench/close_cycles.py [--build build] [--cycles 12] [--clip FILE] [--picture 480x270]
"""
import argparse
import ctypes
import json
import os
import subprocess
import sys
import tempfile


def resident_mib(pid="self"):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def ours(player, clip, cycles, env):
    child = subprocess.Popen([player, "--ipc", "--headless"], env=env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(request_id, command):
        child.stdin.write(json.dumps({"command": command, "request_id": request_id}) + "\n")

    def wait_for(test):
        for line in child.stdout:
            message = json.loads(line)
            if test(message):
                return message
        sys.exit("the container ended early")

    kept = []
    for cycle in range(cycles):
        send(cycle * 2 + 1, ["Open", clip])
        wait_for(lambda m: m.get("event") in ("Finished", "Errors"))
        send(cycle * 2 + 2, ["Close"])
        wait_for(lambda m: m.get("request_id") == cycle * 2 + 2)
        kept.append(resident_mib(child.pid))
    send(0, ["host", "quit"])
    child.stdin.close()
    child.wait()
    return kept


def anchor(clip, cycles, picture):
    gst = ctypes.CDLL("libgstreamer-1.0.so.0")
    gobject = ctypes.CDLL("libgobject-2.0.so.0")
    for name in ("gst_element_factory_make", "gst_parse_bin_from_description", "gst_element_get_bus",
                 "gst_bus_timed_pop_filtered"):
        getattr(gst, name).restype = ctypes.c_void_p
    gst.gst_init(None, None)
    width, height = picture.split("x")
    eos_or_error = (1 << 0) | (1 << 1)
    kept = []
    for _ in range(cycles):
        player = ctypes.c_void_p(gst.gst_element_factory_make(b"playbin", None))
        video = ctypes.c_void_p(gst.gst_parse_bin_from_description(
            f"videoconvertscale add-borders=false ! video/x-raw,format=BGRx,width={width},height={height},"
            f"pixel-aspect-ratio=1/1 ! fakesink sync=true".encode(), 1, None))
        audio = ctypes.c_void_p(gst.gst_element_factory_make(b"fakesink", None))
        gst.gst_util_set_object_arg(audio, b"sync", b"true")
        gst.gst_util_set_object_arg(player, b"uri", ("file://" + clip).encode())
        gobject.g_object_set(player, b"video-sink", video, b"audio-sink", audio, None)
        gst.gst_element_set_state(player, 4)  # playing
        bus = ctypes.c_void_p(gst.gst_element_get_bus(player))
        message = gst.gst_bus_timed_pop_filtered(bus, ctypes.c_uint64(60 * 10**9), eos_or_error)
        if message:
            gst.gst_mini_object_unref(ctypes.c_void_p(message))
        gst.gst_element_set_state(player, 1)  # null
        gst.gst_object_unref(bus)
        gst.gst_object_unref(player)
        kept.append(resident_mib())
    return kept


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--cycles", type=int, default=12)
    parser.add_argument("--clip", default=os.path.join(tempfile.gettempdir(), "jov-playback-table", "h264-720p-125.mp4"))
    parser.add_argument("--picture", default="480x270")
    parser.add_argument("--anchor-only", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    clip = os.path.abspath(args.clip)
    if args.anchor_only:
        print(json.dumps(anchor(clip, args.cycles, args.picture)))
        return
    scratch = tempfile.mkdtemp(prefix="jov-cycles-")
    env = dict(os.environ, JOV_AUDIO_SINK="fakesink sync=true", JOV_DISPLAY="headless",
               JOV_REGISTRY=os.path.join(scratch, "registry"))
    kept = ours(os.path.abspath(os.path.join(args.build, "bin", "jovplayer")), clip, args.cycles, env)
    # The anchor runs in a process of its own, so nothing of ours is counted in it.
    theirs = json.loads(subprocess.run([sys.executable, __file__, "--anchor-only", "--cycles", str(args.cycles),
                                        "--clip", clip, "--picture", args.picture],
                                       check=True, capture_output=True, text=True, env=env).stdout)
    print(f"{'after close':<12} {'ours MiB':>9} {'playbin':>8} {'ratio':>6}")
    for label, index in (("cycle 1", 0), (f"cycle {args.cycles}", -1)):
        print(f"{label:<12} {kept[index]:9.1f} {theirs[index]:8.1f} {kept[index] / theirs[index]:6.2f}")
    print(f"{'growth':<12} {kept[-1] - kept[0]:9.1f} {theirs[-1] - theirs[0]:8.1f}")


if __name__ == "__main__":
    main()
