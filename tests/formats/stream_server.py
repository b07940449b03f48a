#!/usr/bin/env python3
"""Loopback server of the stream table, started by the test on a port of the kernel's choice.

usage: stream_server.py FOLDER PORT-FILE

The port is written to PORT-FILE once the server listens. Paths, NAME relative to FOLDER:
  /file/NAME            the file with its length, answering byte ranges with 206; ?seconds=LENGTH
                        paces it to take that long, as a medium of that length over a link
                        no faster than its bit rate
  /redirect/NAME        a 302 to /file/NAME
  /live/NAME            the file as a live stream: chunked, no length, no ranges, sent at about
                        twice its bit rate of LENGTH seconds given by ?seconds=LENGTH
  /icy/NAME             the file as an internet radio station sends MP3: HTTP/1.0 without a
                        length, and, when the client asks with Icy-MetaData: 1, a metadata block
                        after every 8000 bytes of audio
  /ranges               how many requests asked for a range that starts past byte 0, as text
"""
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]
PORT_FILE = sys.argv[2]
METAINT = 8000
# Requests for a range past byte 0; guarded by LOCK.
RANGES = [0]
LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        kind, _, name = url.path.lstrip("/").partition("/")
        query = dict(urllib.parse.parse_qsl(url.query))
        path = os.path.realpath(os.path.join(FOLDER, name))
        try:
            if kind == "ranges":
                with LOCK:
                    self.send_body(str(RANGES[0]).encode())
            elif not path.startswith(os.path.realpath(FOLDER) + os.sep) or not os.path.isfile(path):
                self.send_error(404)
            elif kind == "file":
                self.send_file(path, float(query.get("seconds", "0")))
            elif kind == "redirect":
                self.send_response(302)
                self.send_header("Location", "/file/" + name)
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif kind == "live":
                self.send_live(path, float(query.get("seconds", "2")))
            elif kind == "icy":
                self.send_icy(path)
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def send_body(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_file(self, path, seconds):
        with open(path, "rb") as f:
            data = f.read()
        first, last = 0, len(data) - 1
        ranged = self.headers.get("Range", "")
        if ranged.startswith("bytes="):
            start, _, end = ranged[6:].partition("-")
            first = int(start or 0)
            last = min(int(end), last) if end else last
            if first > 0:
                with LOCK:
                    RANGES[0] += 1
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, len(data)))
        else:
            self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Content-Length", str(last - first + 1))
        self.end_headers()
        self.send_paced(data[first:last + 1], len(data) / seconds if seconds else 0)

    def send_paced(self, data, rate, chunked=False):
        """data at rate bytes a second (0: at once), as chunks of the chunked coding if asked."""
        began, offset = time.monotonic(), 0
        while offset < len(data):
            chunk = data[offset:offset + 4096]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk) if chunked else chunk)
            self.wfile.flush()
            offset += len(chunk)
            ahead = offset / rate - (time.monotonic() - began) if rate else 0
            if ahead > 0:
                time.sleep(ahead)

    def send_live(self, path, seconds):
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/ogg")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.send_paced(data, len(data) / seconds * 2, chunked=True)
        self.wfile.write(b"0\r\n\r\n")

    def send_icy(self, path):
        with open(path, "rb") as f:
            data = f.read()
        asked = self.headers.get("Icy-MetaData", "") == "1"
        self.protocol_version = "HTTP/1.0"
        self.close_connection = True
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("icy-name", "Loopback Radio")
        if asked:
            self.send_header("icy-metaint", str(METAINT))
        self.end_headers()
        if not asked:
            self.wfile.write(data)
            return
        title = b"StreamTitle='Loopback tone';"
        block = bytes([(len(title) + 15) // 16]) + title.ljust((len(title) + 15) // 16 * 16, b"\0")
        for offset in range(0, len(data), METAINT):
            self.wfile.write(data[offset:offset + METAINT])
            if offset + METAINT < len(data):
                self.wfile.write(block)


class Server(ThreadingHTTPServer):
    daemon_threads = True


def end_with_parent():
    """A test that aborts never stops its server: the server ends once its parent has gone."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    threading.Thread(target=end_with_parent, daemon=True).start()
    server = Server(("127.0.0.1", 0), Handler)
    with open(PORT_FILE + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(PORT_FILE + ".part", PORT_FILE)
    server.serve_forever()


if __name__ == "__main__":
    main()
