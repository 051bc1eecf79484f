#!/usr/bin/env python3
"""Synthesises the game's music and sound effects from the note lists in
tools/music/ and the recipes below, then encodes them with the Debian tools:
Ogg Vorbis (oggenc), MP3 (lame) and WAV.

Looped sounds join without a gap or a click: each is a whole number of bars (or
strikes), what rings past the loop point is folded back onto its start, and
everything is made at the mixer's own rate, so that the decoder hands the mixer
exactly the samples made here (lame's info tag trims the encoder's padding; a
rate converter would drop or smear the last samples), and a looped MP3 carries
the loop's other end on either side (see encode).

Levels are set for the volumes the game plays at: music at 183, which the
kit's curve turns into MUSIC_GAIN_DB, effects at 255 (full). Every sound is
set to an RMS level and then held under a peak ceiling by a smooth limiter."""

import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100  # the mixer's rate
MUSIC_GAIN_DB = -14.1  # the kit's gain at volume 183 (music); effects play at 0 dB
MUSIC_RMS_DB = -13.0  # in the file: about -27 dBFS as heard
EFFECT_RMS_DB = -26.0  # over each effect's own length, as heard
CEILING_DB = -2.0  # peak before encoding; the codecs may overshoot it by a little
MUSIC_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "music")
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
rng = np.random.default_rng(20240601)  # the noise of drums and effects, fixed


def frequency(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError(f"bad note '{name}'")
    semitone = NOTE_INDEX[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    midi = 12 * (int(m.group(3)) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def times(n):
    return np.arange(n) / RATE


# ------------------------------------------------------------ instruments --
# Each takes a frequency (or a drum name) and a length in seconds and returns
# samples; they may ring past the length.

def koto(freq, length):
    n = int((length + 1.2) * RATE)
    t = times(n)
    out = np.zeros(n)
    for k, amp in enumerate((1.0, 0.55, 0.35, 0.22, 0.12, 0.08), start=1):
        out += amp * np.sin(2 * np.pi * freq * k * 1.0015 ** (k - 1) * t) * np.exp(-t * (2.2 + 1.6 * k))
    attack = np.minimum(1.0, t / 0.004)
    return out * attack * 0.6


def shamisen(freq, length):
    n = int((length + 0.5) * RATE)
    t = times(n)
    out = np.zeros(n)
    for k, amp in enumerate((1.0, 0.8, 0.6, 0.4, 0.3, 0.2, 0.1), start=1):
        out += amp * np.sin(2 * np.pi * freq * k * t) * np.exp(-t * (5 + 3 * k))
    return out * np.minimum(1.0, t / 0.002) * 0.45


def shakuhachi(freq, length):
    n = int((length + 0.25) * RATE)
    t = times(n)
    vibrato = 1 + 0.006 * np.sin(2 * np.pi * 5.2 * t) * np.minimum(1.0, t / 0.4)
    phase = 2 * np.pi * freq * np.cumsum(vibrato) / RATE
    tone = np.sin(phase) + 0.25 * np.sin(2 * phase) + 0.08 * np.sin(3 * phase)
    breath = noise(n, 6) * 0.06
    env = np.minimum(1.0, t / 0.08) * np.clip((length + 0.25 - t) / 0.25, 0, 1)
    return (tone + breath * (1 + 2 * np.exp(-t * 12))) * env * 0.5


def bass(freq, length):
    n = int((length + 0.3) * RATE)
    t = times(n)
    tone = np.sin(2 * np.pi * freq * t) + 0.3 * np.sin(4 * np.pi * freq * t)
    return tone * np.exp(-t * 3.0) * np.minimum(1.0, t / 0.005) * np.clip((length + 0.3 - t) / 0.3, 0, 1) * 0.8


def drone(freq, length):
    """A held reed tone that swells in and out: notes back to back never leave silence."""
    n = int((length + 0.6) * RATE)
    t = times(n)
    tone = sum(a * np.sin(2 * np.pi * freq * k * t) for k, a in ((1, 1.0), (2, 0.4), (3, 0.15)))
    return tone * np.minimum(1.0, t / 0.4) * np.clip((length + 0.6 - t) / 0.6, 0, 1) * 0.5


def noise(n, smooth):
    """Noise through a moving average of `smooth` samples at 22050 Hz (the rate
    its colour was tuned at)."""
    smooth = smooth * RATE // 22050
    white = rng.standard_normal(n)
    return np.convolve(white, np.ones(smooth) / smooth, mode="same") if smooth > 1 else white


def onset(t):
    """A millisecond's rise: a hit of noise starting at full strength would click."""
    return np.minimum(1.0, t / 0.001)


def drum(name, _length):
    if name == "T":  # taiko: deep skin with a falling pitch
        n = int(0.7 * RATE)
        t = times(n)
        pitch = 62 + 50 * np.exp(-t * 18)
        body = np.sin(2 * np.pi * np.cumsum(pitch) / RATE) * np.exp(-t * 6)
        return (body + 0.25 * noise(n, 8) * np.exp(-t * 30)) * onset(t)
    if name == "t":  # shime-daiko: small tight drum
        n = int(0.25 * RATE)
        t = times(n)
        body = np.sin(2 * np.pi * np.cumsum(180 + 90 * np.exp(-t * 40)) / RATE) * np.exp(-t * 20)
        return (body + 0.35 * noise(n, 3) * np.exp(-t * 45)) * onset(t) * 0.6
    if name == "k":  # wood clappers
        n = int(0.08 * RATE)
        t = times(n)
        return (np.sin(2 * np.pi * 1800 * t) + 0.5 * np.sin(2 * np.pi * 2700 * t)) * np.exp(-t * 90) * 0.35
    if name == "s":  # a brush of noise
        n = int(0.1 * RATE)
        t = times(n)
        return np.diff(noise(n + 1, 1)) * np.exp(-t * 50) * onset(t) * 0.12
    raise ValueError(f"unknown drum '{name}'")


INSTRUMENTS = {"koto": koto, "shamisen": shamisen, "shakuhachi": shakuhachi, "bass": bass,
               "drone": drone, "drums": drum}


# ------------------------------------------------------------ note lists --

def expand(tokens):
    """Resolves '[ ... ]xN' repeats; '|' bar lines are only for the reader."""
    out, stack = [], [[]]
    for tok in tokens:
        if tok == "|":
            continue
        if tok == "[":
            stack.append([])
        elif re.fullmatch(r"\]x\d+", tok):
            group = stack.pop()
            stack[-1].extend(group * int(tok[2:]))
        else:
            stack[-1].append(tok)
    if len(stack) != 1:
        raise ValueError("unbalanced [ ]")
    return stack[0]


def read_track(path):
    track = {"voices": []}
    voice = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            word, *rest = line.split()
            if word in ("tempo", "bars", "beats_per_bar"):
                track[word] = float(rest[0])
            elif word == "voice":
                voice = {"instrument": rest[0], "gain": float(rest[1]), "pan": 0.0, "tokens": []}
                track["voices"].append(voice)
            else:
                voice["tokens"].extend(line.split())
    return track


def render_track(track):
    beat = 60.0 / track["tempo"]
    loop_beats = track["bars"] * track["beats_per_bar"]
    loop = int(round(loop_beats * beat * RATE))
    mix = np.zeros(loop + 3 * RATE)
    for voice in track["voices"]:
        play = INSTRUMENTS[voice["instrument"]]
        position = 0.0
        for tok in expand(voice["tokens"]):
            name, _, beats = tok.partition(":")
            length = float(beats or 1) * beat
            if name != "r":
                sound = play(name if voice["instrument"] == "drums" else frequency(name), length)
                start = int(round(position * RATE))
                mix[start:start + len(sound)] += sound * voice["gain"]
            position += length
        if abs(position - loop_beats * beat) > 1e-6:
            raise ValueError(f"a {voice['instrument']} voice lasts {position / beat} beats, "
                             f"the loop {loop_beats}")
    # What rings on past the loop point sounds again at its start.
    looped = mix[:loop].copy()
    tail = mix[loop:]
    looped[:len(tail)] += tail
    return looped


# ----------------------------------------------------------- effects --

def slash():
    n = int(0.32 * RATE)
    t = times(n)
    swish = np.diff(noise(n + 1, 1)) * np.exp(-((t - 0.05) / 0.04) ** 2)
    ping = sum(np.sin(2 * np.pi * f * t) * a for f, a in ((2100, 1.0), (3350, 0.6), (5230, 0.3)))
    hit = ping * np.exp(-t * 14) * (t > 0.07)
    thud = np.sin(2 * np.pi * np.cumsum(160 * np.exp(-t * 8) + 60) / RATE) * np.exp(-t * 18) * (t > 0.07)
    return 0.5 * swish + 0.35 * hit + 0.6 * thud


def alarm():
    """A watch-tower bell struck twice a second: two seconds that loop."""
    length = 2.0
    n = int(length * RATE)
    out = np.zeros(n + RATE)
    for strike in np.arange(0, length, 0.25):
        m = int(0.9 * RATE)
        t = times(m)
        bell = sum(np.sin(2 * np.pi * f * t) * a * np.exp(-t * d)
                   for f, a, d in ((880, 1.0, 5), (1230, 0.7, 7), (1990, 0.5, 9), (2680, 0.3, 12)))
        accent = 1.0 if int(strike * 4) % 2 == 0 else 0.7
        start = int(strike * RATE)
        out[start:start + m] += bell * accent * np.minimum(1.0, t / 0.002)
    looped = out[:n].copy()
    looped[:len(out) - n] += out[n:]
    return looped


def explosion():
    n = int(0.9 * RATE)
    t = times(n)
    rumble = noise(n, 24) * 6 * np.exp(-t * 5)
    crack = noise(n, 2) * np.exp(-t * 30)
    boom = np.sin(2 * np.pi * np.cumsum(40 + 80 * np.exp(-t * 10)) / RATE) * np.exp(-t * 6)
    return rumble + 0.6 * crack + 0.8 * boom


def item_get():
    out = np.zeros(int(0.55 * RATE))
    for i, note in enumerate(("D5", "E5", "G5", "A5", "D6")):
        tone = koto(frequency(note), 0.1)[: len(out)]
        start = int(i * 0.06 * RATE)
        end = min(len(out), start + len(tone))
        out[start:end] += tone[: end - start] * (0.8 + 0.1 * i)
    return out


# --------------------------------------------------------------- output --

def decibels(db):
    return 10 ** (db / 20)


def limited(samples, ceiling, looped):
    """Turns the gain down smoothly around every peak above the ceiling: the gain
    each sample needs, its minimum over +-5 ms, averaged over 5 ms (never above
    what any sample needs). A looped sound is treated as a ring."""
    width = int(0.005 * RATE)
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(samples), 1e-12))
    edge = 2 * width
    padded = np.pad(need, edge, mode="wrap" if looped else "edge")
    windows = np.lib.stride_tricks.sliding_window_view(padded, 2 * width + 1)
    lowest = windows.min(axis=1)  # centred on padded[width:-width]
    smooth = np.convolve(lowest, np.ones(width) / width, mode="same")
    return samples * smooth[width:width + len(samples)]


def levelled(samples, rms_db, looped=False):
    for _ in range(3):  # the limiter takes a little of the level each time
        samples = samples * (decibels(rms_db) / np.sqrt(np.mean(samples ** 2)))
        samples = limited(samples, decibels(CEILING_DB), looped)
    return samples


def fade_edges(samples, seconds=0.003):
    """Effects start and end at silence."""
    n = int(seconds * RATE)
    ramp = np.linspace(0, 1, n)
    samples = samples.copy()
    samples[:n] *= ramp
    samples[-n:] *= ramp[::-1]
    return samples


def write_wav(samples, path):
    data = np.round(np.clip(samples, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


LOOP_CONTEXT = 2048  # samples of a looped MP3's other end encoded on either side of it


def crc16(data):
    """The CRC of lame's info tag (CRC-16, polynomial 0x8005 reflected, from 0)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def widen_gapless_trim(path, extra):
    """Adds `extra` samples to the encoder delay and the padding that lame's info tag
    gives, so that the decoder drops them at both ends (and fixes the tag's CRC)."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    tag = data.find(b"LAME")
    crc_at = tag + 34  # the tag's own CRC covers the frame up to here
    if tag < 0 or crc16(data[:crc_at]) != data[crc_at] << 8 | data[crc_at + 1]:
        raise ValueError(f"{path}: no lame info tag in the first frame")
    delay = (data[tag + 21] << 4 | data[tag + 22] >> 4) + extra
    padding = ((data[tag + 22] & 15) << 8 | data[tag + 23]) + extra
    if max(delay, padding) > 4095:
        raise ValueError(f"{path}: the delay or the padding does not fit the tag")
    data[tag + 21:tag + 24] = bytes([delay >> 4, (delay & 15) << 4 | padding >> 8, padding & 255])
    crc = crc16(data[:crc_at])
    data[crc_at:crc_at + 2] = bytes([crc >> 8, crc & 255])
    with open(path, "wb") as f:
        f.write(data)


def encode(samples, path, looped=False):
    """A looped MP3 is encoded with the loop's other end on either side, then the info
    tag tells the decoder to drop that context: the codec sees no edge, so the join
    decodes as smoothly as any other moment."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    kind = os.path.splitext(path)[1]
    if kind == ".wav":
        write_wav(samples, path)
        return
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "source.wav")
        context = LOOP_CONTEXT if looped and kind == ".mp3" else 0
        if context:
            samples = np.concatenate([samples[-context:], samples, samples[:context]])
        write_wav(samples, source)
        if kind == ".ogg":
            command = ["oggenc", "--quiet", "-q", "3", "-o", path, source]
        else:
            command = ["lame", "--quiet", "-V", "6", "--noreplaygain", source, path]
        subprocess.run(command, check=True)
        if context:
            widen_gapless_trim(path, context)


MUSIC = {  # output file: note list
    "sound/おーぷにんぐ.ogg": "opening.txt",
    "sound/Stage1 ミルタヴァ―修正.mp3": "stage1.txt",
    "sound/Stage2 ケスピオン.mp3": "stage2.txt",
    "sound/Action_ラグネリス.mp3": "action.txt",
}
ALARM = "sound/えんかうんと.ogg"  # looped while the alarm lasts
EFFECTS = {
    "sound/se1.ogg": slash,
    ALARM: alarm,
    "graph/爆発.wav": explosion,
    "graph/アイテムゲット.wav": item_get,
}


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "data")
    only = set(sys.argv[2:])
    for name, source in MUSIC.items():
        if only and name not in only:
            continue
        samples = levelled(render_track(read_track(os.path.join(MUSIC_DIR, source))),
                           MUSIC_RMS_DB, looped=True)
        encode(samples, os.path.join(out_dir, name), looped=True)
        print(f"gen_sound: {name} ({len(samples) / RATE:.1f} s)")
    for name, make in EFFECTS.items():
        if only and name not in only:
            continue
        looped = name == ALARM
        samples = make() if looped else fade_edges(make())
        samples = levelled(samples, EFFECT_RMS_DB, looped)
        encode(samples, os.path.join(out_dir, name), looped)
        print(f"gen_sound: {name} ({len(samples) / RATE:.2f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
