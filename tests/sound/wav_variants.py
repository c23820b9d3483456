#!/usr/bin/env python3
"""Rewrites a plain 16-bit PCM WAV file in the other shapes a valid one may take,
or writes a tone in a format of its own.

    wav_variants.py SOURCE.wav padded OUT      odd-sized chunks with pad bytes
    wav_variants.py SOURCE.wav extensible OUT  WAVE_FORMAT_EXTENSIBLE, PCM sub-format
    wav_variants.py SOURCE.wav huge OUT        the tone, then ~200 MB of silence (sparse)
    wav_variants.py SOURCE.wav chunks OUT      20,000 empty unknown chunks before the format
    wav_variants.py SOURCE.wav lying-size OUT  the samples under a size field of 0x80000000
    wav_variants.py SOURCE.mp3 mpeg OUT        MPEG layer 3 frames in a WAV file (format tag 0x55)
    wav_variants.py FORMAT tone OUT [FORMAT OUT]...
                                              a 0.25 s tone at half of full scale in every channel,
                                              then 0.15 s of silence; FORMAT is SAMPLES-CHANNELS-RATE-HEADER-HZ,
                                              e.g. s24-8-96000-ext-880 (SAMPLES u8 s16 s24 s32 f32,
                                              HEADER plain or ext); several files in one run
    wav_variants.py JOB + JOB...              several of the above in one run (each as above, without
                                              the script's name), as a Python start costs as much as a job
"""
import math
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


# Bit rates (kbit/s) by MPEG version (1, or 2 and 2.5), and sample rates by version field.
BIT_RATES = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
             2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
SAMPLE_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def frames(mp3):
    """The (offset, length, rate, channels) of each layer 3 frame of a bare MPEG stream."""
    at = 0
    while at + 4 <= len(mp3):
        header = struct.unpack_from(">I", mp3, at)[0]
        if header >> 21 != 0x7FF:
            return
        version = header >> 19 & 3
        rate = SAMPLE_RATES[version][header >> 10 & 3]
        bits = BIT_RATES[1 if version == 3 else 2][header >> 12 & 15] * 1000
        length = (144 if version == 3 else 72) * bits // rate + (header >> 9 & 1)
        yield at, length, rate, 1 if header >> 6 & 3 == 3 else 2
        at += length


def mpeg_wav(mp3):
    found = list(frames(mp3))
    _, length, rate, channels = found[0]
    per_frame = 1152 if rate >= 32000 else 576
    # MPEGLAYER3WAVEFORMAT: ID MPEG, padding off, block size, one frame a block, codec delay.
    fmt = struct.pack("<HHIIHHHHIHHH", 0x55, channels, rate, len(mp3) * rate // (per_frame * len(found)), 1, 0,
                      12, 1, 2, length, 1, 1393)
    fact = struct.pack("<I", per_frame * len(found))
    return riff([chunk(b"fmt ", fmt), chunk(b"fact", fact), chunk(b"data", mp3)])


# The speakers WAVE files give each channel count (Windows' layouts).
MASKS = {1: 0x4, 2: 0x3, 3: 0x7, 4: 0x33, 5: 0x37, 6: 0x3F, 7: 0x70F, 8: 0x63F}
SUB_FORMAT_TAIL = bytes.fromhex("000000001000800000aa00389b71")


def tone_wav(spec):
    samples, channels, rate, header, hz = spec.split("-")
    channels, rate, hz = int(channels), int(rate), float(hz)
    bits, tag = int(samples[1:]), 3 if samples[0] == "f" else 1
    width = bits // 8
    frames = []
    sound, length = int(rate * 0.25), int(rate * 0.4)
    fade = rate * 0.005
    for i in range(length):
        value = 0.0
        if i < sound:
            value = 0.5 * math.sin(2 * math.pi * hz * i / rate) * min(1.0, i / fade, (sound - i) / fade)
        if tag == 3:
            one = struct.pack("<f", value)
        elif bits == 8:
            one = bytes([128 + round(value * 127)])
        else:
            one = round(value * (2 ** (bits - 1) - 1)).to_bytes(width, "little", signed=True)
        frames.append(one * channels)
    data = b"".join(frames)
    align = width * channels
    plain = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if header == "ext":
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * align, align, bits, 22, bits,
                          MASKS[channels]) + struct.pack("<H", tag) + SUB_FORMAT_TAIL
    else:
        fmt = plain + (struct.pack("<H", 0) if tag == 3 else b"")
    return riff([chunk(b"fmt ", fmt), chunk(b"data", data)])


def make(args):
    source, kind, out = args[:3]
    if kind == "tone":
        pairs = [(source, out)] + list(zip(args[3::2], args[4::2]))
        for spec, name in pairs:
            open(name, "wb").write(tone_wav(spec))
        return
    if kind == "mpeg":
        open(out, "wb").write(mpeg_wav(open(source, "rb").read()))
        return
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
    elif kind == "chunks":
        parts = [chunk(b"junk", b"")] * 20000 + [chunk(b"fmt ", fmt), chunk(b"data", data)]
        open(out, "wb").write(riff(parts))
    elif kind == "lying-size":
        body = b"WAVE" + chunk(b"fmt ", fmt) + struct.pack("<4sI", b"data", 0x80000000) + data
        open(out, "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
    elif kind == "huge":
        size = 200_000_000
        with open(out, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", size + 36) + b"WAVE" + chunk(b"fmt ", fmt))
            f.write(struct.pack("<4sI", b"data", size) + data)
            f.truncate(44 + size)
    else:
        sys.exit("unknown kind " + kind)


def main():
    job = []
    for arg in sys.argv[1:] + ["+"]:
        if arg == "+":
            make(job)
            job = []
        else:
            job.append(arg)


main()
