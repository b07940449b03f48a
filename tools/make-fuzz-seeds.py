#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into OUT/<target>/ (made when missing).

The seeds are small valid and near-valid inputs, so the fuzzers start from the shapes the code
expects; JPEG seeds are encoded by cjpeg from pictures made here.
"""
import os
import struct
import subprocess
import sys
import tempfile


def bmp_file(width, height, bits, table_entries=None, compression=0, masks=b"", top_down=False):
    stride = ((width * bits + 31) // 32) * 4
    rows = bytes((x * 7 + y * 13) & 0xFF for y in range(height) for x in range(stride))
    if table_entries is None:
        table_entries = (1 << bits) if bits <= 8 else 0
    table = b"".join(struct.pack("<BBBB", i & 0xFF, (i * 3) & 0xFF, (i * 5) & 0xFF, 0)
                     for i in range(table_entries))
    header = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                         compression, len(rows), 2835, 2835, 0, 0)
    dib = header + masks + table + rows
    return b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, 14 + 40 + len(masks) + len(table)) + dib


def with_size(bmp, width, height):
    """The BMP with its header claiming another size; the rows stay as they were."""
    return bmp[:18] + struct.pack("<ii", width, height) + bmp[26:]


def with_frame_size(jpeg, width, height):
    """The JPEG with the size in its first frame header replaced."""
    at = 2
    while at + 4 <= len(jpeg):
        marker, length = jpeg[at + 1], struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            return jpeg[:at + 5] + struct.pack(">HH", height, width) + jpeg[at + 9:]
        at += 2 + length
    raise ValueError("no frame header")


def bitmaps():
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    seeds = {
        "bmp24_3x2": bmp_file(3, 2, 24),
        "bmp32_4x4": bmp_file(4, 4, 32),
        "bmp8_5x3": bmp_file(5, 3, 8),
        "bmp4_7x2": bmp_file(7, 2, 4),
        "bmp1_9x3": bmp_file(9, 3, 1),
        "bmp16_3x3": bmp_file(3, 3, 16),
        "bmp16_fields": bmp_file(3, 2, 16, compression=3, masks=masks565),
        "bmp24_topdown": bmp_file(4, 3, 24, top_down=True),
        "bmp8_short_table": bmp_file(2, 2, 8, table_entries=4),
        "bmp_truncated": bmp_file(6, 6, 24)[:80],
        "bmp_huge": with_size(bmp_file(2, 2, 24), 60000, 60000),
        "bmp_most_negative_height": with_size(bmp_file(2, 2, 24), 2, -(1 << 31)),
        "bmp_huge_width_one_row": with_size(bmp_file(2, 1, 1), 0x7FFFFFFF, 1),
    }
    # The fuzz target takes the last two bytes as the size to scale to.
    return {name: data + bytes([5, 3]) for name, data in seeds.items()}


def dibs():
    # A packed DIB is a BMP file without its 14-byte file header.
    return {name: data[14:-2] for name, data in bitmaps().items()}


def jpegs(work):
    width, height = 16, 8
    rgb = bytes(v for y in range(height) for x in range(width)
                for v in ((x * 16) & 0xFF, (y * 32) & 0xFF, ((x + y) * 8) & 0xFF))
    ppm = os.path.join(work, "seed.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + rgb)
    pgm = os.path.join(work, "seed.pgm")
    with open(pgm, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (width, height) + rgb[::3])
    variants = {
        "baseline": [ppm],
        "progressive": ["-progressive", ppm],
        "grey": [pgm],
        "quality10": ["-quality", "10", ppm],
        "restart": ["-restart", "1", ppm],
        "optimized": ["-optimize", ppm],
    }
    seeds = {}
    for name, args in variants.items():
        seeds[name] = subprocess.run(["cjpeg"] + args, check=True, capture_output=True).stdout
    seeds["truncated"] = seeds["baseline"][: len(seeds["baseline"]) // 2]
    seeds["truncated_header"] = seeds["baseline"][:30]
    seeds["huge"] = with_frame_size(seeds["baseline"], 65535, 65535)
    seeds["huge_progressive"] = with_frame_size(seeds["progressive"], 65000, 60000)
    seeds["wide_thin"] = with_frame_size(seeds["baseline"], 65535, 1)
    seeds["zero_height"] = with_frame_size(seeds["baseline"], 16, 0)
    seeds["soi_only"] = b"\xff\xd8\xff\xd9"
    return seeds


def answers():
    def page(status, headers, body):
        return b"\x00" + status + b"\r\n" + headers + b"\r\n" + body

    return {
        "ok_length": page(b"HTTP/1.0 200 OK", b"Content-Length: 5\r\n", b"hello"),
        "ok_no_length": page(b"HTTP/1.0 200 OK", b"Server: x\r\n", b"body without a length"),
        "ok_short_body": page(b"HTTP/1.0 200 OK", b"Content-Length: 50\r\n", b"short"),
        "ok_lower_case": page(b"HTTP/1.1 200 OK", b"content-length: 3\r\n", b"abc"),
        "not_found": page(b"HTTP/1.0 404 Not Found", b"Content-Length: 3\r\n", b"no!"),
        "redirect": page(b"HTTP/1.0 302 Found", b"Location: http://127.0.0.1/x\r\n", b""),
        "pieces_of_one": b"\x01HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcd",
        "pieces_of_3": b"\x03HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcd",
        "negative_length": page(b"HTTP/1.0 200 OK", b"Content-Length: -7\r\n", b"abc"),
        "no_blank_line": b"\x00HTTP/1.0 200 OK\r\nContent-Length: 4\r\n",
    }


def texts():
    return {
        "parse_url": {
            "http": b"\x01http://example.com/path/file.asf",
            "port": b"\x00http://host:8080/a/b?x=1&y=2",
            "backslash": b"\x01mms:\\\\server\\share\\clip.wmv",
            "local": b"\x01C:\\media\\clip.mp4",
            "no_object": b"\x01http://host/",
            "empty_host": b"\x00http:///x",
            "odd_port": b"\x00http://h:99999999999/x?",
        },
        "header_value": {
            "length": b"\x0eContent-LengthHTTP/1.0 200 OK\r\nContent-Length: 1234\r\n\r\n",
            "param": b"\x05STARTHTTP://HOST/CLIP.ASF?START=12&END=20",
            "separators": b"\x03keykey =:?;value,rest",
            "missing": b"\x03keynothing here",
            "at_end": b"\x03keytext key",
            "nul": b"\x03keykey=\x00value",
        },
        "locator": {
            "asf": b"http://host/clip.asf",
            "every_http": b"http://host/httpclip.wmv",
            "query_ext": b"http://host/get?f=a.wma",
            "page": b"http://host/page.htm",
            "live": b"http://host/live.ijl",
            "mms": b"mms://host/x.asf?x=1",
            "drive_root": b"C:\\",
            "local_slashes": b"c:/media/a.mpg",
            "bare_name": b"clip.mpg",
            "no_path": b"mms://host",
            "empty_name": b"mms://host/",
            "mixed_slashes": b"x:/\\host\\a?b",
            "utf8": "http://h\u00f4te/\u00e9t\u00e9.wmv".encode(),
            "long_path": b"c:/" + b"d/" * 600 + b"clip.mpg",
        },
        "background_color": {
            "black": b"#000000",
            "red_no_hash": b"FF0000",
            "lower": b"#ff8000",
            "short": b"#12",
            "not_hex": b"#XYZ",
            "eight_digits": b"#AB123456",
            "nine_digits": b"#123456789",
            "two_hashes": b"x#1#2",
            "empty": b"",
        },
        "property_bag": {
            # A line is <kind>NAME=VALUE, the kind byte taken modulo 11: 0 text, 1 long, 2 short,
            # 3 double, 4 flag, 5 empty, 6 null, 7 null interface, 8 an object, 9 null dispatch,
            # 10 a foreign type (written as 21, since 10 is the line's end).
            "page": b"\x00MediaURL=c:\\media\\clip.mpg\n\x00AutoStart=false\n\x00Volume=70\n",
            "bad_value_resets": b"\x00ShowControlBar=0\n\x00Repeat=not a flag\n\x01Volume=70\n"
                                b"\x00CompanyName=JOV\n",
            "typed": b"\x04Repeat=1\n\x03SelectionStart=10.5\n\x03SelectionEnd=1e308\n"
                     b"\x02AudioTrack=7\n\x00BackgroundColor=#ff8000\n",
            "huge_numbers": b"\x00Volume=99999999999999999999\n\x00EventStart=1e999\n"
                            b"\x01KaraokeTrack=-2147483648\n\x03EventDuration=nan\n",
            "bad_types": b"\x07Logo=\n\x08MediaName=\n\x09FullScreen=\n\x15StretchVideo=\x07\n"
                         b"\x06AutoResize=\n\x05ShowErrorPopup=\n",
            "unknown_and_version": b"\x00_Version=65536\n\x00NoSuchProperty=1\n\x00volume=5\n"
                                   b"\x00VOLUME=6\n\x01_Version=7\n",
        },
        "request_reader": {
            "open_and_get": b'{"command": ["Open", "clip.mp4"], "request_id": 1}\n'
                            b'{"command": ["get_property", "Volume"], "request_id": 2}\n',
            "set_and_convert": b'{"command": ["set_property", "Volume", "70"], "request_id": 1}\r\n'
                               b'{"command": ["Add", "2.5", 3], "request_id": 2}\n'
                               b'{"command": ["set_property", "MediaURL", 12345678901], "request_id": 3}\n',
            "host_input": b'{"command": ["host", "click", 10, 10], "request_id": 1}\n'
                          b'{"command": ["host", "mouse", "rdown", 5, 5], "request_id": 2}\n'
                          b'{"command": ["host", "key", 65], "request_id": 3}\n'
                          b'{"command": ["host", "resize", 200, 100], "request_id": 4}\n',
            "menu": b'{"command": ["host", "menu"], "request_id": 1}\n'
                    b'{"command": ["host", "menu", 601], "request_id": 2}\n'
                    b'{"command": ["host", "menu", 603], "request_id": 3}\n',
            "modal": b'{"command": ["AboutBox"], "request_id": 1}\n'
                     b'{"command": ["host", "windows"], "request_id": 2}\n'
                     b'{"command": ["host", "press", "About HostTest", "OK"], "request_id": 3}\n',
            "screenshot_and_quit": b'{"command": ["host", "screenshot", "/shot.png"], "request_id": 1}\n'
                                   b'{"command": ["host", "quit"], "request_id": 2}\n'
                                   b'{"command": ["Open", "after.mp4"], "request_id": 3}\n',
            "malformed": b'not json\n\n   \t\n{"command": []}\n{"command": [1]}\n[1,2]\n'
                         b'{"command": ["get_property"], "request_id": {"a": [1]}}\n'
                         b'{"command": ["Open", "\xff\xfe"], "request_id": 1}\n\x00\n',
            "deep": b'{"command": ["Open", ' + b"[" * 300 + b"]" * 300 + b'], "request_id": 1}\n',
            "no_last_newline": b'{"command": ["host", "windows"], "request_id": 9}',
            # Longer than one read of the container's reader, so a line arrives in pieces.
            "long_line": b'{"command": ["Open", "' + b"x" * 9000 + b'"], "request_id": 1}\n'
                         b'{"command": ["get_property", "MediaURL"], "request_id": 2}\n',
        },
        "prefs": {
            "proxy": b"\x20\x00" + b'user_pref("network.proxy.http", "proxy.example");\r\n'
                     b'user_pref("network.proxy.http_port", 3128);\n',
            "type": b"\x45\x02" + b'# Mozilla User Preferences\nuser_pref("network.proxy.type", 1);\n',
            "long_line": b"\x07\x00" + b"x" * 600 + b'\nuser_pref("network.proxy.http", "h");',
            "ctrl_z": b"\x10\x01" + b'user_pref("a", 1);\x1auser_pref("network.proxy.http_port", 8);',
            "no_newline": b"\x01\x00" + b'user_pref("network.proxy.http", "x")',
            "short_value": b"\x30\x00" + b'network.proxy.http,"',
        },
    }


def write_all(out, target, seeds):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-fuzz-seeds.py OUT")
    out = sys.argv[1]
    for target, seeds in texts().items():
        write_all(out, target, seeds)
    write_all(out, "bitmap", bitmaps())
    write_all(out, "rgb_rows", dibs())
    write_all(out, "download", answers())
    with tempfile.TemporaryDirectory() as work:
        write_all(out, "jpeg", jpegs(work))


if __name__ == "__main__":
    main()
