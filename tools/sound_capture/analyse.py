#!/usr/bin/env python3
"""Reads what sound_capture recorded (SDL's disk audio: 44.1 kHz, 16-bit, stereo) with its
events and reports, as a player would hear it:
- clipping: samples at full scale, and the loudest peak;
- every looped sound's stretch: where it started (the first frame from which the recording
  repeats with the loop's period, looked for over the whole stretch, so that a late start
  cannot hide it), each join's step against the steps beside it (a click if larger), any
  run of digital silence (a gap), and its RMS level;
- every switch, where a looped sound starts or stops: the largest step there against the
  steps of the music in the second around it (a tick if much larger);
- the mini-game's stretch, music and effects together: RMS and peak.
  analyse.py game.raw events.txt"""

import sys

import numpy as np

RATE = 44100
BUFFER = 1024  # frames the mixer makes at a time: a sound starts or halts at their edges
RAMP = RATE * 5 // 1000  # the kit's ramp at a start mid-wave and at a halt
REPEAT = 1024  # frames that must repeat one period later, sample for sample (within 1)
BESIDE = 16  # frames either side of a join
GAP = RATE // 200  # 5 ms of digital silence is a gap
AROUND = RATE // 2  # the music around a switch: half a second either side
LOOPS = {  # seconds of one loop
    "sound/おーぷにんぐ.ogg": 48.0,
    "sound/Stage1 ミルタヴァ―修正.mp3": 40.0,
    "sound/Stage2 ケスピオン.mp3": 40.0,
    "sound/Action_ラグネリス.mp3": 36.0,
    "sound/えんかうんと.ogg": 2.0,
}


def db(x):
    return 20 * np.log10(max(x, 1e-9))


def name(path):
    return path.split("/")[-1]


def read_events(path):
    events = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            at, kind, handle, arg, *rest = line.rstrip("\n").split(" ")
            events.append((int(at), kind, int(handle), int(arg), " ".join(rest)))
    return events


def stretches(events, end):
    """(path, first, last, stopped) of every looped play to its stop, in recorded frames."""
    out = []
    for i, (at, kind, handle, arg, path) in enumerate(events):
        if kind != "play" or arg != 3:
            continue
        stop = next((f for f, k, h, _, _ in events[i + 1:] if k == "stop" and h == handle), None)
        out.append((path, at, end if stop is None else stop, stop is not None))
    return out


def loop_start(x, first, period, last):
    """Where the loop began, and whether the recording shows it: the first frame from which
    the recording repeats one period later, looked for over the whole stretch, taken back to
    the edge of the mixer's buffer it lies in (a start ramped in repeats only from the
    ramp's end). Where another sound rang over the opening, the repeat begins later still;
    the start is then the first buffer edge from the play event, where the mixer began it.
    None if the recording never repeats."""
    span = last - period - first
    if span < REPEAT:
        return None, False
    same = np.all(np.abs(x[first:first + span] - x[first + period:first + period + span]) <= 1,
                  axis=1)
    differing = np.concatenate(([0], np.cumsum(~same)))
    runs = np.flatnonzero(differing[REPEAT:] == differing[:-REPEAT])
    if len(runs) == 0:
        return None, False
    repeats_from = first + int(runs[0])
    edge = repeats_from - repeats_from % BUFFER
    if repeats_from - edge <= RAMP + BESIDE:
        return edge, True
    return -(-first // BUFFER) * BUFFER, False


def steps(x, first, last):
    return np.abs(np.diff(x[max(first, 0):max(last, 0)], axis=0))


def switch_step(x, at):
    """The largest step where a switch lands (from a buffer before to two after: the halt or
    start falls on a buffer edge, its ramp within it), and the 99.9th percentile of the
    steps in the second around it."""
    lo, hi = at - BUFFER, at + 2 * BUFFER
    here = steps(x, lo, hi)
    around = np.concatenate((steps(x, lo - AROUND, lo).ravel(), steps(x, hi, hi + AROUND).ravel()))
    return (int(np.max(here)) if here.size else 0,
            float(np.percentile(around, 99.9)) if around.size else 0.0)


def report_stretch(x, path, first, last, start, seen, sound_ends):
    period = int(LOOPS[path] * RATE)
    seconds = (last - first) / RATE
    part = x[first:last] / 32768
    line = f"{name(path)}: {seconds:.1f} s, RMS {db(np.sqrt(np.mean(part ** 2))):.1f} dBFS"
    # Silence before a late start, and after the last sound of the recording, is no gap.
    since = first + 2048 if start is None else start
    zeros = np.all(x[since:min(last, sound_ends) - 2048] == 0, axis=1)
    runs = np.diff(np.flatnonzero(np.diff(np.concatenate(([0], zeros, [0])))))[::2]
    line += f", gaps {int(np.sum(runs >= GAP)) if len(runs) else 0}"
    if start is None:
        print(line + ", no whole loop")
        return
    if seen:
        line += f", started {(start - first) * 1000 / RATE:.0f} ms after its play"
    else:
        line += ", started at its play (another sound over its opening)"
    worst = 0.0
    joins = range(start + period, last - BESIDE, period)
    for j in joins:
        for c in range(2):
            step = abs(x[j, c] - x[j - 1, c])
            beside = np.abs(np.diff(x[j - BESIDE - 1:j + BESIDE + 1, c]))
            beside = np.delete(beside, BESIDE)  # the join's own step
            worst = max(worst, step / max(1, np.max(beside)))
    print(line + f", {len(joins)} joins, largest join step {worst:.2f} of the steps beside")


def report_switches(x, switches, events):
    """Switches closer than the window are one: a track stopped as the next starts. A sound
    played once that lands in the window is named too, since its own onset is heard there.
    A start whose loop came round is set beside the same moment one loop later."""
    print("switches: the largest step; against the 99.9th percentile of the steps in the "
          "second around; a start one loop later")
    switches.sort()
    groups = []
    for at, what, period in switches:
        if groups and at - groups[-1][0] < 3 * BUFFER:
            groups[-1][1].append(what)
            groups[-1][2].append(period)
        else:
            groups.append((at, [what], [period]))
    for at, whats, periods in groups:
        whats += [f"{name(p)} once" for f, k, _, arg, p in events
                  if k == "play" and arg != 3 and at - BUFFER <= f < at + 2 * BUFFER]
        step, around = switch_step(x, at)
        line = f"  {at / RATE:6.1f} s  {' + '.join(whats)}: {db(step / 32768):.1f} dBFS"
        line += f", {step / around:.2f} times" if around > 0 else ", over silence"
        for period in filter(None, periods):
            later = steps(x, at + period - BUFFER, at + period + 2 * BUFFER)
            line += f"; one loop later {db(np.max(later) / 32768):.1f} dBFS"
        print(line)


def main():
    raw = np.fromfile(sys.argv[1], dtype="<i2").reshape(-1, 2)
    x = raw.astype(np.int32)
    events = read_events(sys.argv[2])
    full = np.sum((raw == 32767) | (raw == -32768))
    print(f"recording: {len(x) / RATE:.1f} s, peak {db(np.max(np.abs(x)) / 32768):.1f} dBFS, "
          f"{full} samples at full scale")
    sound_ends = int(np.flatnonzero(np.any(x != 0, axis=1))[-1]) + 1
    switches = []
    for path, first, last, stopped in stretches(events, len(x)):
        start, seen = loop_start(x, first, int(LOOPS[path] * RATE), last)
        report_stretch(x, path, first, last, start, seen, sound_ends)
        period = int(LOOPS[path] * RATE)
        if start is None:
            switches.append((first, f"start {name(path)}", None))
        else:
            switches.append((start, f"start {name(path)}", period))
        if stopped:
            switches.append((last, f"stop {name(path)}", None))
    report_switches(x, switches, events)
    for path, first, last, _ in stretches(events, len(x)):
        if "Action" not in path:
            continue
        part = x[first:last] / 32768
        print(f"mini-game, music and effects: RMS {db(np.sqrt(np.mean(part ** 2))):.1f} dBFS, "
              f"peak {db(np.max(np.abs(part))):.1f} dBFS")


if __name__ == "__main__":
    main()
