#!/usr/bin/env python3
"""Reads what sound_capture recorded (SDL's disk audio: 44.1 kHz, 16-bit, stereo) with its
events and reports, as a player would hear it:
- clipping: samples at full scale, and the loudest peak;
- every looped sound's stretch: where it started (the first frame from which the recording
  repeats with the loop's period), each join's step against the steps beside it (a click
  if larger), any run of digital silence (a gap), and its RMS level;
- the mini-game's stretch, music and effects together: RMS and peak.
  analyse.py game.raw events.txt"""

import sys

import numpy as np

RATE = 44100
BESIDE = 16  # frames either side of a join
GAP = RATE // 200  # 5 ms of digital silence is a gap
LOOPS = {  # seconds of one loop
    "sound/おーぷにんぐ.ogg": 48.0,
    "sound/Stage1 ミルタヴァ―修正.mp3": 40.0,
    "sound/Stage2 ケスピオン.mp3": 40.0,
    "sound/Action_ラグネリス.mp3": 36.0,
    "sound/えんかうんと.ogg": 2.0,
}


def db(x):
    return 20 * np.log10(max(x, 1e-9))


def read_events(path):
    events = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            at, kind, handle, arg, *rest = line.rstrip("\n").split(" ")
            events.append((int(at), kind, int(handle), int(arg), " ".join(rest)))
    return events


def stretches(events, end):
    """(path, first, last) of every looped play to its stop, in recorded frames."""
    out = []
    for i, (at, kind, handle, arg, path) in enumerate(events):
        if kind != "play" or arg != 3:
            continue
        stop = next((f for f, k, h, _, _ in events[i + 1:] if k == "stop" and h == handle), None)
        out.append((path, at, end if stop is None else stop))
    return out


def loop_start(x, guess, period, end):
    """The first frame near the guess from which a buffer repeats one period later."""
    for t in range(max(0, guess - 4096), min(guess + 4096, end - period - 1024)):
        if np.max(np.abs(x[t:t + 1024] - x[t + period:t + period + 1024])) <= 1:
            return t
    return None


def main():
    raw = np.fromfile(sys.argv[1], dtype="<i2").reshape(-1, 2)
    x = raw.astype(np.int32)
    events = read_events(sys.argv[2])
    full = np.sum((raw == 32767) | (raw == -32768))
    print(f"recording: {len(x) / RATE:.1f} s, peak {db(np.max(np.abs(x)) / 32768):.1f} dBFS, "
          f"{full} samples at full scale")
    for path, first, last in stretches(events, len(x)):
        period = int(LOOPS[path] * RATE)
        start = loop_start(x, first, period, last)
        seconds = (last - first) / RATE
        part = x[first:last] / 32768
        line = f"{path}: {seconds:.1f} s, RMS {db(np.sqrt(np.mean(part ** 2))):.1f} dBFS"
        zeros = np.all(x[first + 2048:last - 2048] == 0, axis=1)
        runs = np.diff(np.flatnonzero(np.diff(np.concatenate(([0], zeros, [0])))))[::2]
        line += f", gaps {int(np.sum(runs >= GAP)) if len(runs) else 0}"
        if start is None:
            print(line + ", no whole loop")
            continue
        worst = 0.0
        joins = range(start + period, last - BESIDE, period)
        for j in joins:
            for c in range(2):
                step = abs(x[j, c] - x[j - 1, c])
                beside = np.abs(np.diff(x[j - BESIDE - 1:j + BESIDE + 1, c]))
                beside = np.delete(beside, BESIDE)  # the join's own step
                worst = max(worst, step / max(1, np.max(beside)))
        print(line + f", {len(joins)} joins, largest join step {worst:.2f} of the steps beside")
    action = [(f, l) for p, f, l in stretches(events, len(x)) if "Action" in p]
    for first, last in action:
        part = x[first:last] / 32768
        print(f"mini-game, music and effects: RMS {db(np.sqrt(np.mean(part ** 2))):.1f} dBFS, "
              f"peak {db(np.max(np.abs(part))):.1f} dBFS")


if __name__ == "__main__":
    main()
