#!/usr/bin/env python3
"""Rewrites a plain 16-bit PCM WAV file in the other shapes a valid one may take.

    wav_variants.py SOURCE.wav padded.wav OUT      odd-sized chunks with pad bytes
    wav_variants.py SOURCE.wav extensible.wav OUT  WAVE_FORMAT_EXTENSIBLE, PCM sub-format
    wav_variants.py SOURCE.wav huge.wav OUT        the tone, then ~200 MB of silence (sparse)
"""
import struct
import sys


def chunks(riff):
    """The (id, body) pairs of a RIFF WAVE file."""
    assert riff[:4] == b"RIFF" and riff[8:12] == b"WAVE"
    at = 12
    while at + 8 <= len(riff):
        cid, size = struct.unpack_from("<4sI", riff, at)
        yield cid, riff[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)


def chunk(cid, body):
    return struct.pack("<4sI", cid, len(body)) + body + (b"\0" if len(body) & 1 else b"")


def riff(parts):
    body = b"WAVE" + b"".join(parts)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    source, kind, out = sys.argv[1:4]
    found = dict(chunks(open(source, "rb").read()))
    fmt, data = found[b"fmt "][:16], found[b"data"]
    tag, channels, rate, per_second, align, bits = struct.unpack("<HHIIHH", fmt)
    assert tag == 1 and bits == 16
    if kind == "padded":
        # An odd-sized chunk of its own before the format, and a LIST/INFO
        # chunk of odd size between format and samples, as sound editors write.
        info = b"INFO" + chunk(b"ISFT", b"tone\0")
        parts = [chunk(b"abcd", b"xyz"), chunk(b"fmt ", fmt), chunk(b"LIST", info), chunk(b"data", data),
                 chunk(b"zzzz", b"end")]
        open(out, "wb").write(riff(parts))
    elif kind == "extensible":
        pcm = bytes.fromhex("0100000000001000800000aa00389b71")
        extended = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, per_second, align, bits, 22, bits,
                               4 if channels == 1 else 3) + pcm
        open(out, "wb").write(riff([chunk(b"fmt ", extended), chunk(b"data", data)]))
    elif kind == "huge":
        size = 200_000_000
        with open(out, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", size + 36) + b"WAVE" + chunk(b"fmt ", fmt))
            f.write(struct.pack("<4sI", b"data", size) + data)
            f.truncate(44 + size)
    else:
        sys.exit("unknown kind " + kind)


main()
