#!/usr/bin/env python3
"""Writes the seed corpus of MIDI files into fuzz/corpus/midifile.

The renderer's tests play these files too: a file whose name starts with "refused-" is
one the renderer must refuse on one line; every other one it plays.

With --speed FOLDER it writes instead the corpus that fuzz/README.md measures the
fuzzer's speed from: eight valid files of 64 KB, each four tracks of random notes,
pedals and bends by running status, many at one tick (about 19,000 events)."""
import os
import random
import struct
import sys

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "midifile")


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def chunk(tag, body, declared=None):
    return tag + struct.pack(">I", len(body) if declared is None else declared) + body


def header(tracks, division=960, fmt=1, size=6, extra=b""):
    return chunk(b"MThd", struct.pack(">HHH", fmt, tracks, division) + extra, size if size != 6 else None)


def track(*events, end=True):
    """events: (delta ticks, bytes) pairs; an end-of-track event follows unless end is False."""
    body = b"".join(vlq(delta) + data for delta, data in events)
    return chunk(b"MTrk", body + (vlq(0) + b"\xff\x2f\x00" if end else b""))


def smf(*tracks, division=960, fmt=1):
    return header(len(tracks), division, fmt) + b"".join(tracks)


def riff_midi(*chunks):
    """A RIFF "RMID" file of the given (tag, body) chunks."""
    body = b"RMID" + b"".join(tag + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2) for tag, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tempo(microseconds_per_beat):
    return b"\xff\x51\x03" + struct.pack(">I", microseconds_per_beat)[1:]


on = lambda note, velocity=100: bytes([0x91, note, velocity])   # channel 2: the first MPE member channel
off = lambda note: bytes([0x81, note, 0])

files = {
    # A4 held for ten beats at the default 120 beats per minute: 5 s.
    "song.mid": smf(track((0, on(57, 102)), (9600, off(57)))),
    # The tempo events and time divisions the length rule reads.
    "tempo.mid": smf(track((0, tempo(1_000_000)), (0, on(57)), (1440, off(57))), division=480),          # 3 s
    "tempo-change.mid": smf(track((0, on(57)), (960, tempo(1_000_000)), (960, off(57))), division=480),  # 1 s + 2 s
    "tempo-in-first-track.mid": smf(track((0, tempo(250_000)), (960, tempo(1_000_000))),                 # 0.5 s + 2 s
                                    track((0, on(57)), (1920, off(57))), division=480),
    "smpte-25fps.mid": smf(track((0, tempo(1_000_000)), (0, on(57)), (2500, off(57))),                  # 1000 ticks a second: 2.5 s
                           division=0xE728),
    "meta-last.mid": smf(track((0, on(57)), (480, off(57)), (3360, b"\xff\x01\x04last"))),               # the text at 2 s ends it
    "smpte-2997fps.mid": smf(track((0, on(57)), (2997, off(57))), division=0xE364),                     # 29.97 frames of 100: 1 s
    # Format 2: patterns one after another, each at its own tempo from 120 beats a minute.
    "format-2-tempos.mid": smf(track((0, tempo(250_000)), (480, on(57)), (480, off(57))),              # 0.25 s + 0.25 s
                               track((480, on(60)), (480, off(60))),                                   # 0.5 s + 0.5 s
                               division=480, fmt=2),
    # Orders at one tick: a zero-length note, a retrigger, a pedal before a key-up, and a
    # key that one track ends where another strikes it.
    "same-tick-orders.mid": smf(track((0, on(57)), (0, off(57)), (480, on(60)), (480, b"\xb0\x40\x7f"), (0, off(60)),
                                      (0, on(60)), (480, off(60)), (0, b"\xb0\x40\x00")),
                                track((0, on(62)), (960, off(62)))),
    # A key struck again before its note-off, written as a note-on and a note-off at one
    # tick: the note-off ends the earlier note and the new one sounds to its own, at 1 s.
    "restruck-key.mid": smf(track((0, on(57)), (480, on(57)), (0, off(57)), (480, off(57))), division=480),
    # The channel-mode messages on a member and on the master, and both pedals.
    "channel-mode.mid": smf(track((0, b"\xb0\x40\x7f"), (0, on(57)), (240, b"\xb1\x7b\x00"), (0, on(60)),
                                  (240, b"\xb1\x78\x00"), (0, b"\xb0\x42\x7f"), (0, on(62)), (240, b"\xb0\x79\x00"),
                                  (240, off(62)))),
    # F7 escapes, a system exclusive message, text and running status that carries over them.
    "escapes.mid": smf(track((0, on(57)), (0, b"\xf7" + vlq(3) + b"\x90\x3c\x7f"), (0, b"\xf7\x00"),
                             (480, b"\xf0\x05\x7e\x7f\x09\x01\xf7"), (0, b"\xff\x01\x04text"),
                             (480, b"\x39\x00"),                       # 0.5 s: note-off by running status
                             (960, b"\x3c\x64"),                       # 1 s: C4 by running status
                             (480, b"\xf7\x02\xf8\xfa"), (480, off(60)))),  # 1.5 s: off
    "other-chunks-and-trailing-bytes.mid": header(1) + chunk(b"XFIH", b"\x00" * 7) + track((0, on(57)), (960, off(57)))
                                           + b"\x00\x00junk",
    "long-header.mid": header(1, size=8, extra=b"\x00\x00") + track((0, on(57)), (960, off(57))),
    "rmid.rmi": riff_midi((b"LIST", b"INFO"), (b"data", smf(track((0, on(57)), (960, off(57)))))),

    "refused-not-midi.mid": b"not a state, not MIDI",
    "refused-empty.mid": b"",
    "refused-short-header.mid": b"MThd\x00\x00\x00\x06\x00\x01",
    "refused-header-size-5.mid": header(1, size=5) + track((0, on(57))),
    "refused-format-3.mid": smf(track((0, on(57))), fmt=3),
    "refused-format-0-two-tracks.mid": smf(track((0, on(57))), track((0, off(57))), fmt=0),
    "refused-smpte-no-ticks.mid": smf(track((0, on(57))), division=0xE700),
    "refused-smpte-23fps.mid": smf(track((0, on(57))), division=0xE928),
    "refused-no-ticks-per-beat.mid": smf(track((0, on(57))), division=0),
    "refused-missing-track.mid": header(2) + track((0, on(57))),
    "refused-no-tracks.mid": header(0),
    # A note of 0.5 s, and another track's End of Track at 3601 s: too long without --seconds.
    "refused-over-an-hour.mid": smf(track((0, on(57)), (960, off(57))), track((3601 * 1920, b"\xff\x2f\x00"), end=False)),
    "refused-track-past-end.mid": header(1) + chunk(b"MTrk", vlq(0) + on(57), declared=1000),
    "refused-long-delta.mid": header(1) + chunk(b"MTrk", vlq(0) + on(57) + b"\x81\x80\x80\x80\x00" + off(57)),
    "refused-delta-at-end.mid": smf(track((0, on(57)), (960, b""), end=False)),
    "refused-cut-note.mid": smf(track((0, on(57)[:2]), end=False)),
    "refused-data-before-status.mid": smf(track((0, b"\x39\x40"))),
    "refused-status-in-data.mid": smf(track((0, b"\x91\x39\x91\x39\x40"))),
    "refused-sysex-past-end.mid": smf(track((0, b"\xf0" + vlq(100) + b"\x7e\x7f"), end=False)),
    "refused-escape-past-end.mid": smf(track((0, b"\xf7" + vlq(50) + b"\x90\x3c"), end=False)),
    "refused-meta-past-end.mid": smf(track((0, b"\xff\x01\x7ftext"), end=False)),
    "refused-meta-cut.mid": smf(track((0, on(57)), (0, b"\xff"), end=False)),
    "refused-clock-in-track.mid": smf(track((0, on(57)), (0, b"\xf8"))),
    "refused-rmid-without-data.mid": riff_midi((b"LIST", b"INFO")),
}



def speed_file(seed):
    r = random.Random(seed)
    tracks = []
    for channel in range(1, 5):
        body, status, held = bytearray(), None, []
        while len(body) < 16200:
            kind = r.random()
            if kind < 0.8 and held and (len(held) > 6 or r.random() < 0.5):
                event = bytes([0x90 | channel, held.pop(r.randrange(len(held))), 0])
            elif kind < 0.8:
                held.append(r.randrange(40, 90))
                event = bytes([0x90 | channel, held[-1], r.randrange(1, 128)])
            elif kind < 0.9:
                event = bytes([0xB0 | channel, 64, r.choice([0, 127])])
            else:
                event = bytes([0xE0 | channel, r.randrange(128), r.randrange(128)])
            body += vlq(r.choice([0, 0, 1, 2, 30])) + (event if event[0] != status else event[1:])
            status = event[0]
        tracks.append(chunk(b"MTrk", bytes(body) + b"\x00\xff\x2f\x00"))
    return smf(*tracks, division=480)


if len(sys.argv) == 3 and sys.argv[1] == "--speed":
    os.makedirs(sys.argv[2], exist_ok=True)
    for seed in range(8):
        with open(os.path.join(sys.argv[2], "speed-%d.mid" % seed), "wb") as f:
            f.write(speed_file(seed))
    sys.exit()

os.makedirs(here, exist_ok=True)
for name in os.listdir(here):
    os.remove(os.path.join(here, name))
for name, data in files.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
