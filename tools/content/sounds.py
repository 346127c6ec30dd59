#!/usr/bin/env python3
"""Writes the game's sound effects and its music loop (content/sounds/*.wav and their asset files).

Everything is synthesised here from sines, filtered noise and envelopes: small 16-bit mono WAV
files at 22 050 Hz, the same bytes on every run (fixed random seeds, no timestamps). Effects get
short fades at both ends and a peak of about -3 dBFS; the music is rendered around a circle so its
end runs straight into its start, and sits lower. Run from the repository root:
    python3 tools/content/sounds.py
It prints the peak and RMS level of every file and the size of the folder.
"""
import json
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parents[2] / "content" / "sounds"
EFFECT_PEAK_DB = -3.0
MUSIC_PEAK_DB = -6.0
NYQUIST_GUARD = 0.45 * RATE


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(out, start, freq, amp, decay, length=None, partials=((1.0, 1.0),), attack=0.004,
         glide_to=None, glide_time=None, vibrato=(0.0, 0.0), wrap=False):
    """Adds one note: summed sine partials (ratio, gain) with a short attack and an exponential
    decay (upper partials die faster), optionally gliding in pitch. The note is cut to `length`
    seconds (default: five decays) with a 10 ms release so it never ends on a step."""
    n_out = len(out)
    length = length if length is not None else decay * 5.0
    n = int(length * RATE)
    release = min(int(0.010 * RATE), n)
    first = int(start * RATE)
    phases = [0.0] * len(partials)
    glide_time = glide_time if glide_time is not None else length
    vib_rate, vib_depth = vibrato
    for i in range(n):
        j = first + i
        if wrap:
            j %= n_out
        elif j >= n_out:
            break
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** min(t / glide_time, 1.0)
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(2.0 * math.pi * vib_rate * t) * min(t / 0.15, 1.0)
        env = min(t / attack, 1.0) if attack > 0 else 1.0
        if i >= n - release:
            env *= (n - i) / release
        s = 0.0
        for k, (ratio, gain) in enumerate(partials):
            if f * ratio > NYQUIST_GUARD:
                continue  # would fold back as a harsh alias
            phases[k] += 2.0 * math.pi * f * ratio / RATE
            s += gain * math.sin(phases[k]) * math.exp(-t * ratio ** 0.5 / decay)
        out[j] += amp * env * s


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def svf(signal, cutoff, q=0.7, mode="band"):
    """A state-variable filter (stable at any cutoff); `cutoff` is a number or a function of the
    sample index."""
    k = 1.0 / q
    ic1 = ic2 = 0.0
    out = []
    for i, v0 in enumerate(signal):
        fc = cutoff(i) if callable(cutoff) else cutoff
        g = math.tan(math.pi * min(fc, RATE * 0.45) / RATE)
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        out.append(v1 if mode == "band" else v2 if mode == "low" else v0 - k * v1 - v2)
    return out


def mix(out, start, signal, amp=1.0, envelope=None, wrap=False):
    first = int(start * RATE)
    for i, s in enumerate(signal):
        j = first + i
        if wrap:
            j %= len(out)
        elif j >= len(out):
            break
        out[j] += amp * s * (envelope(i / RATE) if envelope else 1.0)


def burst(rng, seconds, cutoff, decay, q=0.8, mode="band", attack=0.0005):
    """A decaying puff of filtered noise (clicks, thuds, hats, shakers)."""
    raw = noise(rng, int(seconds * RATE))
    shaped = svf(raw, cutoff, q, mode)
    return [s * min(i / RATE / attack, 1.0) * math.exp(-i / RATE / decay) for i, s in enumerate(shaped)]


def sparkles(out, rng, start, end, count, amp=0.15):
    """High, short pings scattered over a span, on a pentatonic scale so they never clash."""
    scale = [88, 91, 93, 96, 98, 100]  # E6 .. E7
    for _ in range(count):
        t = rng.uniform(start, end)
        tone(out, t, midi(rng.choice(scale)), amp * rng.uniform(0.6, 1.0), 0.05,
             partials=((1.0, 1.0), (2.0, 0.15)), attack=0.002)


def finish(samples, peak_db, fade_in=0.003, fade_out=0.03):
    """Raised-cosine fades at both ends, then the peak scaled to `peak_db`."""
    n = len(samples)
    for i in range(min(int(fade_in * RATE), n)):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / (fade_in * RATE))
    m = min(int(fade_out * RATE), n)
    for i in range(m):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / m)
    samples[0] = 0.0
    samples[-1] = 0.0
    return normalise(samples, peak_db)


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    gain = 10.0 ** (peak_db / 20.0) / peak
    return [s * gain for s in samples]


BELL = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12))
COIN = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.10), (4.2, 0.05))
MARIMBA = ((1.0, 1.0), (4.0, 0.18), (9.2, 0.04))
BRASS = ((1.0, 1.0), (2.0, 0.6), (3.0, 0.4), (4.0, 0.25), (5.0, 0.14), (6.0, 0.07))


def shop_tick():
    # A small wooden block: two stiff partials that die within a few milliseconds, over a
    # band-passed click.
    rng = random.Random(501)
    out = silence(0.07)
    tone(out, 0.0, 1400.0, 1.0, 0.012, length=0.06, partials=((1.0, 1.0), (2.21, 0.35)), attack=0.0006)
    mix(out, 0.0, burst(rng, 0.02, 2500.0, 0.003, q=1.5), 0.5)
    return finish(out, EFFECT_PEAK_DB, fade_in=0.001, fade_out=0.01)


def shop_win():
    # C major arpeggio of bells rising over an octave, the top note held, and a sprinkle of
    # sparkles above it.
    rng = random.Random(502)
    out = silence(1.0)
    for i, note in enumerate((72, 76, 79, 84)):
        last = i == 3
        tone(out, 0.07 * i, midi(note), 0.9 if last else 0.7, 0.32 if last else 0.18, partials=BELL)
    tone(out, 0.21, midi(96), 0.18, 0.25, partials=BELL)
    sparkles(out, rng, 0.25, 0.8, 14)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.12)


def coin(out, start, low, high, amp=1.0):
    # The classic two-step coin: a short low note and a ringing fourth above it.
    tone(out, start, midi(low), 0.7 * amp, 0.05, length=0.075, partials=COIN, attack=0.002)
    tone(out, start + 0.07, midi(high), amp, 0.11, partials=COIN, attack=0.002)


def collect_coin():
    # One coin, B5 to E6.
    out = silence(0.45)
    coin(out, 0.0, 83, 88)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.08)


def double_coins():
    # Two coins a major third apart, the second brighter, with a few sparkles: "twice as much".
    rng = random.Random(504)
    out = silence(0.7)
    coin(out, 0.0, 84, 89, 0.85)
    coin(out, 0.14, 88, 93)
    sparkles(out, rng, 0.25, 0.55, 5, amp=0.1)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.1)


def money_counter(seconds, seed):
    # Rapid soft coin ticks, about 18 a second, climbing a little in pitch as the count runs, each
    # slightly detuned and at a slightly different loudness so the run does not sound mechanical.
    rng = random.Random(seed)
    out = silence(seconds)
    step = 0.055
    count = int((seconds - 0.04) / step)
    for i in range(count):
        rise = i / max(count - 1, 1)
        f = (1800.0 + 500.0 * rise) * (1.06 if i % 2 else 1.0) * rng.uniform(0.97, 1.03)
        tone(out, i * step, f, rng.uniform(0.6, 0.8), 0.016, length=0.05,
             partials=((1.0, 1.0), (2.4, 0.2)), attack=0.001)
        mix(out, i * step, burst(rng, 0.01, 4000.0, 0.002, q=1.0), 0.15)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.02)


def progress_tick():
    # A soft pop: a sine that drops an octave in 60 ms and is gone.
    out = silence(0.12)
    tone(out, 0.0, 880.0, 1.0, 0.035, length=0.11, partials=((1.0, 1.0), (2.0, 0.15)),
         attack=0.002, glide_to=440.0, glide_time=0.06)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.02)


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def win():
    # A short fanfare on a soft brass: G4 C5 E5 pick-up, G5 held with a little vibrato, then the
    # full C major chord over a low C, all through a gentle low-pass.
    rng = random.Random(509)
    out = silence(1.5)
    for i, note in enumerate((67, 72, 76)):
        tone(out, 0.11 * i, midi(note), 0.5, 0.2, length=0.13, partials=BRASS, attack=0.012)
    tone(out, 0.33, midi(79), 0.55, 0.5, length=0.35, partials=BRASS, attack=0.015, vibrato=(5.5, 0.004))
    for note in (72, 76, 79, 84):
        tone(out, 0.62, midi(note), 0.32, 0.55, length=0.88, partials=BRASS, attack=0.02, vibrato=(5.0, 0.003))
    tone(out, 0.62, midi(48), 0.45, 0.5, length=0.88, partials=((1.0, 1.0), (2.0, 0.3)), attack=0.01)
    out = lowpass(out, 3500.0)
    sparkles(out, rng, 0.65, 1.1, 6, amp=0.12)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.2)


def fail():
    # The sad trombone: three notes stepping down by semitones, the last bending down and
    # wobbling, each opened and closed by a sweeping low-pass (the "wah").
    out = silence(1.1)
    saw = tuple((float(h), 1.0 / h) for h in range(1, 13))
    notes = ((0.0, 0.24, 67, None), (0.27, 0.24, 66, None), (0.54, 0.52, 65, 62))
    for start, length, note, bend in notes:
        raw = silence(length)
        tone(raw, 0.0, midi(note), 1.0, 10.0, length=length, partials=saw, attack=0.02,
             glide_to=midi(bend) if bend else None, glide_time=length,
             vibrato=(6.0, 0.01) if bend else (0.0, 0.0))
        n = len(raw)
        wah = svf(raw, lambda i, n=n: 300.0 + 1500.0 * math.sin(math.pi * min(i / n * 1.3, 1.0)) ** 1.5,
                  q=2.5, mode="low")
        mix(out, start, wah)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.08)


def whoosh():
    # White noise through a band-pass that sweeps up from 350 Hz to 2.6 kHz and back down a little,
    # swelling and fading like something passing close by.
    rng = random.Random(508)
    seconds = 0.55
    n = int(seconds * RATE)

    def sweep(i):
        x = i / n
        return 350.0 * (2600.0 / 350.0) ** (x / 0.6) if x < 0.6 else 2600.0 * (900.0 / 2600.0) ** ((x - 0.6) / 0.4)

    band = svf(noise(rng, n), sweep, q=1.2)
    out = silence(seconds)
    mix(out, 0.0, band, envelope=lambda t: math.sin(math.pi * min(t / seconds, 1.0) ** 0.8) ** 2)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.05)


def skin_unlock():
    # A quick upward run of bells (C5 G5 C6 E6 G6) over a faint rising whoosh, landing on a
    # shimmering C major chord (each note doubled a hair sharp, so it beats gently).
    rng = random.Random(507)
    out = silence(1.1)
    rise = svf(noise(rng, int(0.3 * RATE)), lambda i: 600.0 * (4.0 ** (i / (0.3 * RATE))), q=1.0)
    mix(out, 0.0, rise, 0.25, envelope=lambda t: math.sin(math.pi * min(t / 0.3, 1.0)))
    for i, note in enumerate((72, 79, 84, 88, 91)):
        tone(out, 0.045 * i, midi(note), 0.45, 0.12, partials=BELL)
    for note in (84, 88, 91):
        for detune in (1.0, 1.004):
            tone(out, 0.25, midi(note) * detune, 0.3, 0.3, partials=BELL)
    sparkles(out, rng, 0.3, 0.9, 8, amp=0.12)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.12)


def gift_progress_complete():
    # Three marimba notes up the G major chord and a high G that rings.
    out = silence(0.8)
    for i, note in enumerate((79, 83, 86)):
        tone(out, 0.09 * i, midi(note), 0.7, 0.12, partials=MARIMBA)
    tone(out, 0.3, midi(91), 0.8, 0.2, partials=MARIMBA)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.1)


def thunk(out, rng, start, amp=1.0):
    # A lid knocking open: a low falling sine and a dull puff of low-passed noise.
    tone(out, start, 140.0, amp, 0.06, length=0.2, attack=0.002, glide_to=85.0, glide_time=0.1)
    mix(out, start, burst(rng, 0.12, 900.0, 0.035, q=0.7, mode="low"), 0.6 * amp)


def chest_open():
    # The lid, then a bright two-note ping for what is inside.
    rng = random.Random(511)
    out = silence(0.7)
    thunk(out, rng, 0.0)
    tone(out, 0.08, midi(88), 0.45, 0.09, partials=BELL)
    tone(out, 0.15, midi(93), 0.55, 0.15, partials=BELL)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.1)


def chest_open_bigprize():
    # The lid, a rush of air upward, then a wide major chord of bells and plenty of sparkles.
    rng = random.Random(512)
    out = silence(1.3)
    thunk(out, rng, 0.0)
    rise = svf(noise(rng, int(0.4 * RATE)), lambda i: 400.0 * (6.0 ** (i / (0.4 * RATE))), q=1.1)
    mix(out, 0.05, rise, 0.35, envelope=lambda t: math.sin(math.pi * min(t / 0.4, 1.0)) ** 2)
    for i, note in enumerate((72, 76, 79, 84, 88)):
        tone(out, 0.35 + 0.015 * i, midi(note), 0.3, 0.3, partials=BELL)
    sparkles(out, rng, 0.4, 1.1, 16, amp=0.12)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.15)


def open_chest_dialog():
    # A short soft swoosh up and two popping notes as the dialog arrives.
    rng = random.Random(513)
    out = silence(0.45)
    swoosh = svf(noise(rng, int(0.22 * RATE)), lambda i: 600.0 * (4.0 ** (i / (0.22 * RATE))), q=1.0)
    mix(out, 0.0, swoosh, 0.3, envelope=lambda t: math.sin(math.pi * min(t / 0.22, 1.0)))
    tone(out, 0.08, midi(81), 0.6, 0.05, partials=((1.0, 1.0), (2.0, 0.2)), attack=0.002,
         glide_to=midi(81) * 0.8, glide_time=0.04)
    tone(out, 0.16, midi(88), 0.7, 0.07, partials=((1.0, 1.0), (2.0, 0.2)), attack=0.002,
         glide_to=midi(88) * 0.8, glide_time=0.04)
    return finish(out, EFFECT_PEAK_DB, fade_out=0.06)


def music():
    # Eight bars at 96 beats a minute (20 s) in C major: C G Am F | C G F G, the last G leading
    # back to the first C. A warm pad holds each chord, a plucked bass walks root and fifth, a
    # marimba picks chord tones in eighths, and a soft kick, shaker and hat keep a light beat.
    # Everything is added around a circle (notes that ring past the end continue at the start),
    # so the loop has no seam.
    rng = random.Random(520)
    beat = 60.0 / 96.0
    bar = 4 * beat
    out = silence(8 * bar)
    chords = [
        (48, (60, 64, 67)),  # C
        (43, (59, 62, 67)),  # G
        (45, (57, 60, 64)),  # Am
        (41, (57, 60, 65)),  # F
        (48, (60, 64, 67)),  # C
        (43, (59, 62, 67)),  # G
        (41, (57, 60, 65)),  # F
        (43, (59, 62, 65)),  # G7 without its root
    ]
    pad = ((1.0, 1.0), (2.0, 0.12), (3.0, 0.04))
    for b, (root, notes) in enumerate(chords):
        t0 = b * bar
        for note in notes:
            for detune in (0.9985, 1.0015):
                tone(out, t0, midi(note) * detune, 0.05, 6.0, length=bar + 0.3, partials=pad,
                     attack=0.35, wrap=True)
        # Bass: root, root on the "and" of two, root, fifth.
        for at, offset, length in ((0.0, 0, 1.2), (1.5, 0, 0.45), (2.0, 0, 0.9), (3.0, 7, 0.9)):
            tone(out, t0 + at * beat, midi(root + offset), 0.22, 0.3, length=length * beat,
                 partials=((1.0, 1.0), (2.0, 0.3), (3.0, 0.1)), attack=0.006, wrap=True)
        # Marimba: chord tones an octave up in eighths, now and then resting or stepping to the
        # next chord tone up.
        tones = [n + 12 for n in notes] + [notes[0] + 24]
        for e in range(8):
            if e in (3, 7) and rng.random() < 0.5:
                continue
            note = tones[(e * 2 + rng.randrange(2)) % len(tones)] if e % 2 else tones[(e // 2) % len(tones)]
            tone(out, t0 + e * beat / 2, midi(note), 0.07 if e % 2 else 0.09, 0.22, partials=MARIMBA,
                 attack=0.003, wrap=True)
        # Beat: kick on one and three, shaker on two and four, hats on the off-beats.
        for k in (0, 2):
            tone(out, t0 + k * beat, 110.0, 0.32, 0.12, length=0.3, attack=0.002, glide_to=48.0,
                 glide_time=0.1, wrap=True)
        for s in (1, 3):
            mix(out, t0 + s * beat, burst(rng, 0.12, 1800.0, 0.05, q=0.9), 0.14, wrap=True)
        for h in range(4):
            mix(out, t0 + (h + 0.5) * beat, burst(rng, 0.05, 6500.0, 0.015, q=0.7, mode="high"), 0.07,
                wrap=True)
    return normalise(out, MUSIC_PEAK_DB)


# Asset name, file, and how it is made. The asset names are what the scenes refer to.
SOUNDS = [
    ("ShopTick", shop_tick),
    ("ShopWin", shop_win),
    ("DoubleCoins", double_coins),
    ("CollectCoin", collect_coin),
    ("MoneyCounter", lambda: money_counter(1.2, 505)),
    ("MoneyCounterShort", lambda: money_counter(0.4, 506)),
    ("ProgressTick", progress_tick),
    ("Win", win),
    ("Fail", fail),
    ("Whoosh", whoosh),
    ("SkinUnlockLevelCompleted", skin_unlock),
    ("GiftProgressComplete", gift_progress_complete),
    ("ChestOpen", chest_open),
    ("ChestOpenBigPrize", chest_open_bigprize),
    ("OpenChestDialog", open_chest_dialog),
    ("MusicCalmLoop", music),
]


def write_wav(path, samples):
    ints = [max(-32767, min(32767, int(round(s * 32767.0)))) for s in samples]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))
    return ints


def db(x):
    return 20.0 * math.log10(x) if x > 0 else float("-inf")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    total = 0
    print(f"{'sound':26} {'seconds':>7} {'peak dBFS':>9} {'RMS dBFS':>9} {'bytes':>8}")
    for name, make in SOUNDS:
        wav = OUT / f"{name}.wav"
        ints = write_wav(wav, make())
        asset = {"kind": "asset", "type": "AudioClip", "fields": {"file": f"sounds/{name}.wav"}}
        (OUT / f"{name}.json").write_text(json.dumps(asset, indent=1) + "\n")
        peak = max(abs(v) for v in ints) / 32767.0
        rms = math.sqrt(sum(v * v for v in ints) / len(ints)) / 32767.0
        size = wav.stat().st_size + (OUT / f"{name}.json").stat().st_size
        total += size
        print(f"{name:26} {len(ints) / RATE:7.2f} {db(peak):9.1f} {db(rms):9.1f} {size:8d}")
    print(f"content/sounds: {total} bytes ({total / 1024 / 1024:.2f} MiB)")


if __name__ == "__main__":
    main()
