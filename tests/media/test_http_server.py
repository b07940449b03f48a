#!/usr/bin/env python3
"""Loopback HTTP server for the media tests, started by them on a port of the kernel's choice.

usage: test_http_server.py MEDIA-FOLDER PORT-FILE [CERTIFICATE KEY]

The port is written to PORT-FILE once the server listens. With a PEM certificate chain and its
key the server speaks HTTPS only, with that identity. Paths:
  /file/NAME            the file, with its length and byte ranges
  /status/CODE/ANYTHING an empty answer with that status (401 asks for basic authentication)
  /redirect/NAME?to=URL a 302 to URL
  /live/NAME?...        the file as a live stream: chunked, no length, no ranges; the query says
                        how it goes: rate=BYTES a second (0: no limit), next=NAME a second Ogg
                        file chained after the first, stall=OFFSET:MS a pause once at that offset,
                        drop=OFFSET the connection cut once at that offset without ending the
                        answer. As a live server does for a new listener, the next request of the
                        same path and query gets the stream's header pages again and then resumes
                        at the first page from where the cut was, unless then=CODE makes every
                        request after the cut get that status instead.
  /stall/NAME?after=N   the file (or the range asked for) with its full length, but only its
                        first N bytes: then the server sends nothing more and keeps the
                        connection open until the client closes it.
  /cut/NAME?after=N     the same first N bytes, then the connection reset: a client that asks
                        for the rest by ranges gets the file N bytes at a time.
  /held                 how many /stall connections the server holds open now, as text.
"""
import os
import struct
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MEDIA = sys.argv[1]
PORT_FILE = sys.argv[2]
# Where a cut live stream resumes, by path and query; guarded by RESUME_LOCK.
RESUME = {}
# How many /stall connections are held open; guarded by RESUME_LOCK.
HELD = [0]
RESUME_LOCK = threading.Lock()
CHUNK = 4096


def ogg_pages(data):
    """The offsets of the Ogg pages in data, with their granule positions."""
    pages, at = [], data.find(b"OggS")
    while at >= 0:
        pages.append((at, struct.unpack("<q", data[at + 6:at + 14])[0]))
        at = data.find(b"OggS", at + 4)
    return pages


def resumed(data, offset):
    """The header pages of the first chain, then the stream from the first page at or after offset."""
    pages = ogg_pages(data)
    headers = next((at for at, granule in pages if granule != 0), 0)
    start = next((at for at, _ in pages if at >= offset), len(data))
    return data[:headers] + data[start:]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        parts = url.path.strip("/").split("/")
        try:
            if parts[0] == "file":
                self.send_file(os.path.join(MEDIA, parts[1]))
            elif parts[0] == "status":
                self.send_status(int(parts[1]))
            elif parts[0] == "redirect":
                self.send_response(302)
                self.send_header("Location", query["to"])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif parts[0] == "live":
                self.send_live(os.path.join(MEDIA, parts[1]), self.path, query)
            elif parts[0] == "held":
                with RESUME_LOCK:
                    held = str(HELD[0]).encode()
                self.send_response(200)
                self.send_header("Content-Length", str(len(held)))
                self.end_headers()
                self.wfile.write(held)
            elif parts[0] in ("stall", "cut"):
                self.send_part(os.path.join(MEDIA, parts[1]), int(query.get("after", "0")), parts[0] == "cut")
            else:
                self.send_status(404)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def send_status(self, code):
        self.send_response(code)
        if code == 401:
            self.send_header("WWW-Authenticate", 'Basic realm="jov"')
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_file(self, path, after=None):
        """The file, or with after set only that many bytes of the answer's body."""
        if not os.path.isfile(path):
            self.send_status(404)
            return False
        with open(path, "rb") as f:
            data = f.read()
        first, last = 0, len(data) - 1
        ranged = self.headers.get("Range", "")
        if ranged.startswith("bytes="):
            start, _, end = ranged[6:].partition("-")
            first = int(start or 0)
            last = int(end) if end else last
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, len(data)))
        else:
            self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Content-Length", str(last - first + 1))
        self.end_headers()
        end = last + 1 if after is None else min(last + 1, first + after)
        self.wfile.write(data[first:end])
        self.wfile.flush()
        return True

    def send_part(self, path, after, cut):
        if not self.send_file(path, after):
            return
        if cut:
            self.reset()
            return
        # Held open, silent, until the client gives up; a bound keeps a forgotten client from
        # holding the thread for ever.
        self.connection.settimeout(60)
        with RESUME_LOCK:
            HELD[0] += 1
        try:
            while self.connection.recv(4096):
                pass
        except OSError:
            pass
        finally:
            with RESUME_LOCK:
                HELD[0] -= 1
        self.close_connection = True

    def reset(self):
        """A reset rather than a clean close, as a dropped connection looks."""
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        self.close_connection = True
        self.connection.close()

    def send_live(self, path, key, query):
        if not os.path.isfile(path):
            self.send_status(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        if "next" in query:
            with open(os.path.join(MEDIA, query["next"]), "rb") as f:
                data += f.read()
        rate = int(query.get("rate", "0"))
        drop = int(query.get("drop", "-1"))
        stall_at, _, stall_ms = query.get("stall", "-1:0").partition(":")
        stall_at, stall_ms = int(stall_at), int(stall_ms)
        with RESUME_LOCK:
            cut = RESUME.get(key, 0)
        offset = 0
        if cut and "then" in query:
            self.send_status(int(query["then"]))
            return
        if cut:
            data = resumed(data, cut)
            drop = -1  # the cut happens once
            stall_at = -1
        self.send_response(200)
        self.send_header("Content-Type", "application/ogg")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        began = time.monotonic()
        sent = 0
        while offset < len(data):
            end = min(len(data), offset + CHUNK)
            for mark in (drop, stall_at):
                if offset < mark < end:
                    end = mark
            if offset == drop:
                with RESUME_LOCK:
                    RESUME[key] = offset
                self.reset()
                return
            if offset == stall_at:
                time.sleep(stall_ms / 1000.0)
                stall_at = -1
            chunk = data[offset:end]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.flush()
            offset = end
            sent += len(chunk)
            if rate:
                ahead = sent / rate - (time.monotonic() - began)
                if ahead > 0:
                    time.sleep(ahead)
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A connection cut on purpose, or by the graph going away, is no error of the server.
        if not isinstance(sys.exc_info()[1], (OSError, ValueError)):
            super().handle_error(request, client_address)


def end_with_parent():
    """A test that aborts never stops its server: the server ends once its parent has gone."""
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    threading.Thread(target=end_with_parent, daemon=True).start()
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        # A client that refuses the certificate ends the handshake; the handshake runs on the
        # connection's own thread, so one refused client never stops the server.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
    with open(PORT_FILE + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(PORT_FILE + ".part", PORT_FILE)
    server.serve_forever()


if __name__ == "__main__":
    main()
