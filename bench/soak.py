#!/usr/bin/env python3
"""Soak of the whole container: open, play, seek, grab and close a real clip in a loop.

usage: bench/soak.py [--minutes N] [options]      (see --help)

It drives `jovplayer --ipc --headless` over its JSON-lines protocol, so what is measured is one
real process (container, control, engine, GStreamer) and nothing of the driver. Each round, with
Repeat on: Open the clip, let it play, seek near its end so the repeat comes round, save a grab as
JPEG (the same path every round, checked and replaced, so disk use stays flat), Close. Every few
rounds the clip comes from the media tests' loopback HTTP server instead of the disk.

The container's resident memory, open file descriptors and threads are read from /proc between
rounds (after a Close, so every sample sees the same idle state): once after the warm-up rounds,
about once a minute, and at the end. The exit status is 1 when memory grew beyond the tolerance,
fds or threads grew, an Open had no Close (or they came out of order), an error event came, a
grab was missing or broken, or the container died; 0 otherwise.

Memory is judged over the second half of the run: from the sample nearest its middle to the end
it may grow by 2 % or 1 MB, whichever is more, and over the whole run by 25 % or 10 MB. A leak of the
kind a soak is for, one pipeline kept a round, costs about half a MB a round, over 100 MB in 30
minutes; a steady 10 kB a round shows as about 3 MB in the second half. The first half is not held
to that because glibc's per-thread malloc arenas grow for a while: every pipeline brings streaming
threads of its own, and the freed memory a dozen arenas keep added about 6 MB of RSS in the first
17 minutes here, then none, while the heap in use stayed flat (heaptrack). `MALLOC_ARENA_MAX=2
bench/soak.py` takes that out: the same 30 minutes then grow by about 1 MB.

Python and the standard library only, so the driver needs no build and shares no heap, thread or
file with what it measures.
"""
import argparse
import json
import os
import queue
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPLY_TIMEOUT = 30.0
GRAB_SIZE = (160, 120)
SETTLE_SECONDS = 1.5


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--minutes", type=float, default=30.0, help="length of the run (default 30)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build tree (default build)")
    parser.add_argument("--clip", help="the clip to play (default BUILD/demo/colours.ogv)")
    parser.add_argument("--play-seconds", type=float, default=2.0, help="play before the seek (default 2)")
    parser.add_argument("--network-every", type=int, default=4,
                        help="every Nth round plays the clip over loopback HTTP; 0: never (default 4)")
    parser.add_argument("--warmup", type=int, default=10, help="rounds before the baseline (default 10)")
    parser.add_argument("--late-growth-percent", type=float, default=2.0,
                        help="allowed RSS growth over the second half (default 2)")
    parser.add_argument("--late-growth-mb", type=float, default=1.0,
                        help="allowed RSS growth in MB over the second half when that is more (default 1)")
    parser.add_argument("--total-growth-percent", type=float, default=25.0,
                        help="allowed RSS growth over the whole run (default 25)")
    parser.add_argument("--total-growth-mb", type=float, default=10.0,
                        help="allowed RSS growth in MB over the whole run when that is more (default 10)")
    parser.add_argument("--sample-seconds", type=float, default=60.0, help="time between samples (default 60)")
    parser.add_argument("--keep", action="store_true", help="keep the sandbox folder and print its path")
    args = parser.parse_args()
    args.clip = args.clip or os.path.join(args.build, "demo", "colours.ogv")
    return args


def process_figures(pid):
    """RSS in kB, open fds and threads of a live process."""
    rss = threads = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("Threads:"):
                threads = int(line.split()[1])
    return rss, len(os.listdir(f"/proc/{pid}/fd")), threads


def jpeg_size(path):
    """The (width, height) of a complete baseline or progressive JPEG file, else None."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError:
        return None
    if len(data) < 4 or data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9":
        return None
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            return None
        marker = data[at + 1]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2) and at + 9 <= len(data):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        if marker == 0xDA:
            return None
        at += 2 + length
    return None


class Sandbox:
    """A folder of the run's own: settings store, XDG homes, temporary files, grabs, served media."""

    def __init__(self, keep):
        self.keep = keep
        self.path = tempfile.mkdtemp(prefix="jov-soak-")
        for name in ("config", "data", "cache", "tmp", "grabs", "media"):
            os.mkdir(os.path.join(self.path, name))

    def env(self):
        env = dict(os.environ)
        env.update({
            "JOV_REGISTRY": os.path.join(self.path, "registry.db"),
            "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
            "XDG_DATA_HOME": os.path.join(self.path, "data"),
            "XDG_CACHE_HOME": os.path.join(self.path, "cache"),
            "TMPDIR": os.path.join(self.path, "tmp"),
            "JOV_DISPLAY": "headless",
            # A clocked sink plays in real time without a sound device.
            "JOV_AUDIO_SINK": "fakesink sync=true",
        })
        return env

    def close(self):
        if self.keep:
            print(f"sandbox kept: {self.path}")
        else:
            shutil.rmtree(self.path, ignore_errors=True)


class HttpServer:
    """tests/media/test_http_server.py serving the sandbox's media folder on a loopback port."""

    def __init__(self, sandbox):
        port_file = os.path.join(sandbox.path, "port")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tests", "media", "test_http_server.py"),
             os.path.join(sandbox.path, "media"), port_file],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        self.port = None
        while time.monotonic() < deadline and self.port is None:
            try:
                with open(port_file) as file:
                    self.port = int(file.read().strip() or 0) or None
            except (OSError, ValueError):
                time.sleep(0.05)
        if self.port is None:
            self.close()
            raise RuntimeError("the loopback HTTP server did not start")

    def url(self, name):
        return f"http://127.0.0.1:{self.port}/file/{name}"

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Container:
    """jovplayer --ipc --headless: requests in, replies and events out, read by a thread of our own."""

    def __init__(self, build, env, stderr_path):
        self.stderr = open(stderr_path, "wb")
        self.process = subprocess.Popen(
            [os.path.join(build, "bin", "jovplayer"), "--ipc", "--headless", "--param", "ShowErrorPopup=0"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, env=env)
        self.lines = queue.Queue()
        self.events = []  # every event in the order fired; only the caller's thread touches it
        self.next_id = 0
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            try:
                self.lines.put(json.loads(raw))
            except ValueError:
                self.lines.put({"event": "<unreadable line>", "args": [raw.decode(errors="replace")]})
        self.lines.put(None)

    def _take(self, deadline):
        """The next line, recording it when it is an event; None at the deadline or when the output ends."""
        try:
            line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            return None
        if line is None:
            raise RuntimeError(f"the container ended (status {self.process.wait()})")
        if "event" in line:
            self.events.append((line["event"], line.get("args", [])))
        return line

    def call(self, *command):
        self.next_id += 1
        request = json.dumps({"command": list(command), "request_id": self.next_id}) + "\n"
        self.process.stdin.write(request.encode())
        self.process.stdin.flush()
        deadline = time.monotonic() + REPLY_TIMEOUT
        while True:
            line = self._take(deadline)
            if line is None:
                raise RuntimeError(f"no reply to {command} within {REPLY_TIMEOUT:.0f} s")
            if line.get("request_id") == self.next_id:
                if line.get("error") != "success":
                    raise RuntimeError(f"{command} answered {line}")
                return line.get("data")

    def wait_event(self, name, seconds, since):
        """Whether the event was fired since the index `since` of `events`, waiting at most the time."""
        deadline = time.monotonic() + seconds
        while not any(event == name for event, _ in self.events[since:]):
            if time.monotonic() >= deadline:
                return False
            self._take(deadline)
        return True

    def settle(self, seconds):
        """Reads events for a while."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._take(deadline)

    def quit(self):
        try:
            self.call("host", "quit")
        finally:
            self.process.stdin.close()
            status = self.process.wait(timeout=30)
            self.stderr.close()
        return status


class Soak:
    def __init__(self, args, sandbox, container, server):
        self.args = args
        self.container = container
        self.server = server
        self.clip = args.clip
        self.grab = os.path.join(sandbox.path, "grabs", "grab.jpg")
        self.grab_folder = os.path.dirname(self.grab)
        self.rounds = self.network_rounds = self.grabs = 0
        self.problems = []
        self.samples = []  # (minutes since the start, rss kB, fds, threads, rounds)
        self.started = time.monotonic()

    def problem(self, text):
        self.problems.append(f"round {self.rounds + 1}: {text}")
        print(f"  ! {self.problems[-1]}", flush=True)

    def locator(self):
        if self.server and self.args.network_every > 0 and (self.rounds + 1) % self.args.network_every == 0:
            self.network_rounds += 1
            return self.server.url(os.path.basename(self.clip))
        return self.clip

    def round(self):
        c = self.container
        locator = self.locator()
        opened = len(c.events)
        if c.call("Open", locator) != 1:
            self.problem(f"Open {locator} was refused")
        if not c.wait_event("Play", 20, opened):
            self.problem(f"{locator} did not start playing")
        c.settle(self.args.play_seconds)
        duration = c.call("GetDuration")
        # Close enough to the end that the repeat comes round before the grab.
        sought = len(c.events)
        c.call("SetPos", max(0.0, duration - 0.6))
        if not c.wait_event("RepeatCount", 5, sought):
            self.problem("the clip did not repeat after the seek to its end")
        if not c.call("SaveAsJpg", -1, GRAB_SIZE[0], GRAB_SIZE[1], self.grab):
            self.problem("SaveAsJpg answered FALSE")
        elif jpeg_size(self.grab) != GRAB_SIZE:
            self.problem(f"the grab is not a {GRAB_SIZE[0]} x {GRAB_SIZE[1]} JPEG: {jpeg_size(self.grab)}")
        else:
            self.grabs += 1
        if os.listdir(self.grab_folder) != [os.path.basename(self.grab)]:
            self.problem(f"the grab folder holds {os.listdir(self.grab_folder)}")
        closed = len(c.events)
        c.call("Close")
        if not c.wait_event("Close", 10, closed):
            self.problem("Close fired no Close event")
        self.rounds += 1

    def sample(self):
        # The reaper takes the closed pipeline down on its own thread within a second or so; the
        # figures are read once its streaming threads and files are gone, so all samples see the
        # same idle container.
        pid = self.container.process.pid
        self.container.settle(SETTLE_SECONDS)
        rss, fds, threads = process_figures(pid)
        for _ in range(10):
            self.container.settle(0.5)
            again = process_figures(pid)
            if again[1:] == (fds, threads):
                break
            rss, fds, threads = again
        minutes = (time.monotonic() - self.started) / 60
        self.samples.append((minutes, rss, fds, threads, self.rounds))
        print(f"{minutes:7.1f} {self.rounds:7d} {rss / 1024:9.1f} {fds:5d} {threads:8d}", flush=True)

    def run(self):
        c = self.container
        c.call("set_property", "Repeat", True)
        if c.call("get_property", "Repeat") is not True:
            self.problem("Repeat did not switch on")
        print(f"clip {self.clip}, {self.args.warmup} warm-up rounds, then {self.args.minutes:g} min", flush=True)
        for _ in range(self.args.warmup):
            self.round()
        print(f"{'minute':>7} {'rounds':>7} {'RSS MB':>9} {'fds':>5} {'threads':>8}", flush=True)
        self.started = time.monotonic()
        self.sample()
        next_sample = self.started + self.args.sample_seconds
        end = self.started + self.args.minutes * 60
        while time.monotonic() < end:
            self.round()
            if time.monotonic() >= next_sample:
                self.sample()
                next_sample += self.args.sample_seconds
        if self.samples[-1][4] != self.rounds:
            self.sample()

    def check_events(self):
        """Open and Close alternate, starting with Open; no Errors; one Open and one Close a round."""
        expected, opens, closes, errors, repeats = "Open", 0, 0, 0, 0
        for event, args in self.container.events:
            if event in ("Open", "Close"):
                if event != expected:
                    self.problems.append(f"{event} came where {expected} was due (after {opens} opens)")
                expected = "Close" if event == "Open" else "Open"
                opens += event == "Open"
                closes += event == "Close"
            elif event == "Errors":
                errors += 1
                self.problems.append(f"error event {args}")
            elif event == "RepeatCount":
                repeats += 1
        if opens != self.rounds or closes != self.rounds:
            self.problems.append(f"{self.rounds} rounds fired {opens} Open and {closes} Close events")
        return opens, closes, errors, repeats

    def check_figures(self):
        if len(self.samples) < 2:
            self.problems.append("the run ended before its figures could be compared")
            return 0, 0
        start, rss0, fds0, threads0, _ = self.samples[0]
        end, rss1, fds1, threads1, _ = self.samples[-1]
        middle = min(self.samples, key=lambda sample: abs(sample[0] - (start + end) / 2))
        rss_mid = middle[1]
        late_allowed = max(rss_mid * self.args.late_growth_percent / 100, self.args.late_growth_mb * 1024)
        allowed = max(rss0 * self.args.total_growth_percent / 100, self.args.total_growth_mb * 1024)
        if rss1 - rss_mid > late_allowed:
            self.problems.append(f"RSS grew {(rss1 - rss_mid) / 1024:.1f} MB from minute {middle[0]:.1f} on, "
                                 f"more than {late_allowed / 1024:.1f} MB")
        if rss1 - rss0 > allowed:
            self.problems.append(f"RSS grew {(rss1 - rss0) / 1024:.1f} MB, more than {allowed / 1024:.1f} MB")
        if fds1 > fds0:
            self.problems.append(f"open fds grew from {fds0} to {fds1}")
        if threads1 > threads0:
            self.problems.append(f"threads grew from {threads0} to {threads1}")
        self.late_growth = (middle[0], rss1 - rss_mid, late_allowed)
        return rss1 - rss0, allowed


def main():
    args = parse_args()
    sandbox = Sandbox(args.keep)
    server = container = None
    try:
        shutil.copy(args.clip, os.path.join(sandbox.path, "media"))
        if args.network_every > 0:
            server = HttpServer(sandbox)
        container = Container(args.build, sandbox.env(), os.path.join(sandbox.path, "jovplayer.stderr"))
        soak = Soak(args, sandbox, container, server)
        try:
            soak.run()
        except RuntimeError as error:
            soak.problems.append(str(error))
        opens, closes, errors, repeats = soak.check_events()
        growth, allowed = soak.check_figures()
        try:
            status = container.quit() if container.process.poll() is None else container.process.returncode
            if status != 0:
                soak.problems.append(f"the container quit with status {status}")
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            soak.problems.append(f"the container did not quit: {error}")
        print(f"rounds {soak.rounds} ({args.warmup} of them warm-up, {soak.network_rounds} over HTTP), "
              f"grabs {soak.grabs}, events: Open {opens}, Close {closes}, RepeatCount {repeats}, Errors {errors}")
        if len(soak.samples) >= 2:
            first, last = soak.samples[0], soak.samples[-1]
            print(f"start RSS {first[1] / 1024:.1f} MB, fds {first[2]}, threads {first[3]}; "
                  f"end RSS {last[1] / 1024:.1f} MB, fds {last[2]}, threads {last[3]}; "
                  f"RSS growth {growth / 1024:+.1f} MB (allowed {allowed / 1024:.1f} MB), "
                  f"from minute {soak.late_growth[0]:.1f} on {soak.late_growth[1] / 1024:+.1f} MB "
                  f"(allowed {soak.late_growth[2] / 1024:.1f} MB)")
        for problem in soak.problems:
            print(f"FAIL: {problem}")
        if soak.problems:
            with open(container.stderr.name, errors="replace") as stderr:
                print("jovplayer's last words:", *stderr.readlines()[-10:], sep="\n  ")
        print("PASS" if not soak.problems else "FAIL")
        return 0 if not soak.problems else 1
    finally:
        if container and container.process.poll() is None:
            container.process.kill()
        if server:
            server.close()
        sandbox.close()


if __name__ == "__main__":
    sys.exit(main())
