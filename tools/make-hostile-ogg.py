#!/usr/bin/env python3
"""Writes Ogg files whose stream headers claim what no sane medium has, for the graph's guard.

usage: make-hostile-ogg.py VORBIS.ogg THEORA.ogv OUTPUT-FOLDER

The first page of each input holds the stream's identification header alone; a copy of the file
gets that header's fields changed and the page's checksum written anew, so everything after it
(the other headers, the coded data) stays as the encoder made it:
  channels255.ogg   Vorbis claiming 255 channels
  maxrate.ogg       Vorbis claiming the largest sample rate its header can hold (2^32-1 Hz)
  toofast.ogg       Vorbis at 1 MHz, a rate the decoder takes but no output plays
  huge.ogv          Theora claiming a 20480x20480 picture
  fastframes.ogv    Theora claiming 2^32-1 frames a second
"""
import os
import struct
import sys


def ogg_crc(page):
    """The checksum of an Ogg page: CRC-32 of polynomial 0x04C11DB7, unreflected, from zero."""
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def first_page(data):
    """The offsets of the first page's packet data and the page's end."""
    assert data[:4] == b"OggS", "no Ogg page at the start"
    segments = data[26]
    body = 27 + segments
    return body, body + sum(data[27:body])


def with_first_packet(data, change):
    """The file with its first packet changed in place (same length) and its page re-summed."""
    data = bytearray(data)
    body, end = first_page(data)
    packet = bytearray(data[body:end])
    change(packet)
    data[body:end] = packet
    data[22:26] = b"\0\0\0\0"
    data[22:26] = struct.pack("<I", ogg_crc(data[:end]))
    return bytes(data)


def vorbis(channels=None, rate=None):
    def change(packet):
        assert packet[:7] == b"\x01vorbis", "the first packet is no Vorbis identification header"
        if channels is not None:
            packet[11] = channels
        if rate is not None:
            packet[12:16] = struct.pack("<I", rate)
    return change


def theora(macroblocks=None, frames_per_second=None):
    def change(packet):
        assert packet[:7] == b"\x80theora", "the first packet is no Theora identification header"
        if macroblocks is not None:
            packet[10:14] = struct.pack(">HH", macroblocks, macroblocks)
            side = macroblocks * 16
            packet[14:20] = side.to_bytes(3, "big") + side.to_bytes(3, "big")
            packet[20:22] = b"\0\0"
        if frames_per_second is not None:
            packet[22:30] = struct.pack(">II", frames_per_second, 1)
    return change


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    audio = open(sys.argv[1], "rb").read()
    video = open(sys.argv[2], "rb").read()
    out = sys.argv[3]
    os.makedirs(out, exist_ok=True)
    files = {
        "channels255.ogg": with_first_packet(audio, vorbis(channels=255)),
        "maxrate.ogg": with_first_packet(audio, vorbis(rate=0xFFFFFFFF)),
        "toofast.ogg": with_first_packet(audio, vorbis(rate=1000000)),
        "huge.ogv": with_first_packet(video, theora(macroblocks=1280)),
        "fastframes.ogv": with_first_packet(video, theora(frames_per_second=0xFFFFFFFF)),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
