#!/usr/bin/python3
"""Draws the dry and the processed signal's spectrograms one above the other,
left channel, on a log frequency axis, with the sixteenth notes of the tempo
drawn over them: time_frequency.py DRY.wav WET.wav PICTURE.png --tempo BPM [--title T]."""

import argparse
import sys

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the back end is chosen first)

from demo_audio import read_wav  # noqa: E402

LOWEST_HZ, HIGHEST_HZ = 20.0, 20000.0
# 1024 frames at 44.1 kHz are 23 ms: short against a sixteenth note at 120 bpm
# (125 ms), so a jump of the notches falls into one or two columns, and still
# 43 Hz per bin, fine enough for the comb's notches above a few hundred hertz.
WINDOW_SECONDS = 1024 / 44100
HOPS_PER_WINDOW = 4
# The colour scale covers this much below the loudest cell.
SHOWN_RANGE_DB = 80.0
CAPTION = ("The flanger's and the phaser's notches do not sweep: they jump on the sixteenth-note lines and hold "
           "between them.\nLook at the chord's partials (200 Hz to 1 kHz) below: they get louder and quieter in "
           "steps that start on the grid lines.")


def spectrogram(samples, rate, window_seconds=WINDOW_SECONDS):
    """Power in dB of Hann-windowed frames, as (times of the frames' centres
    in seconds, bin frequencies in Hz, array of shape (bins, frames))."""
    length = max(16, int(round(window_seconds * rate)))
    hop = max(1, length // HOPS_PER_WINDOW)
    padded = np.concatenate([np.zeros(length // 2), np.asarray(samples, np.float64), np.zeros(length)])
    count = max(1, (len(padded) - length) // hop + 1)
    starts = np.arange(count) * hop
    frames = padded[starts[:, None] + np.arange(length)[None, :]] * np.hanning(length)[None, :]
    power = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    with np.errstate(divide="ignore"):
        decibels = 10.0 * np.log10(np.maximum(power, 1e-20)).T
    times = starts / rate
    frequencies = np.fft.rfftfreq(length, 1.0 / rate)
    return times, frequencies, decibels


def sixteenth_notes(tempo, seconds):
    """Times of the sixteenth notes from 0 up to `seconds` at `tempo` beats a minute."""
    step = 60.0 / tempo / 4.0
    return np.arange(0.0, seconds + 1e-9, step)


def plot(dry_path, wet_path, picture, tempo, title):
    dry, dry_rate = read_wav(dry_path)
    wet, wet_rate = read_wav(wet_path)
    spectra = [spectrogram(dry[:, 0], dry_rate), spectrogram(wet[:, 0], wet_rate)]
    loudest = max(float(s[2].max()) for s in spectra)
    seconds = max(len(dry) / dry_rate, len(wet) / wet_rate)

    figure, axes = plt.subplots(2, 1, figsize=(12, 8.4), sharex=True)
    for axis, (times, frequencies, decibels), name in zip(axes, spectra, ["input (dry)", "output (processed)"]):
        shown = (frequencies >= LOWEST_HZ * 0.9) & (frequencies <= HIGHEST_HZ * 1.1)
        image = axis.pcolormesh(times, frequencies[shown], decibels[shown], shading="nearest", cmap="magma",
                                vmin=loudest - SHOWN_RANGE_DB, vmax=loudest, rasterized=True)
        for at in sixteenth_notes(tempo, seconds):
            beat = abs(at * tempo / 60.0 - round(at * tempo / 60.0)) < 1e-6
            axis.axvline(at, color="#a8e8ff", linewidth=0.9 if beat else 0.6, alpha=0.6 if beat else 0.45,
                         linestyle="-" if beat else (0, (3, 3)))
        axis.set_yscale("log")
        axis.set_ylim(LOWEST_HZ, HIGHEST_HZ)
        axis.set_yticks([20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000])
        axis.set_yticklabels(["20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"])
        axis.set_ylabel("frequency (Hz)")
        axis.set_title(f"{name}, left channel", fontsize=10, loc="left")
        figure.colorbar(image, ax=axis, pad=0.01, label="power (dB)")
    axes[-1].set_xlabel(f"seconds (lines: sixteenth notes at {tempo:g} bpm, brighter on the beats)")
    axes[-1].set_xlim(0.0, seconds)
    figure.suptitle(title, fontsize=13, y=0.985)
    figure.text(0.5, 0.945, CAPTION, ha="center", va="top", fontsize=9.5, style="italic")
    figure.tight_layout(rect=(0, 0, 1, 0.93))
    figure.savefig(picture, dpi=100)
    plt.close(figure)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("dry")
    parser.add_argument("wet")
    parser.add_argument("picture")
    parser.add_argument("--tempo", type=float, required=True)
    parser.add_argument("--title", default="")
    args = parser.parse_args(argv)
    try:
        plot(args.dry, args.wet, args.picture, args.tempo, args.title)
    except (OSError, ValueError) as error:
        print(f"time_frequency: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
