#!/usr/bin/python3
"""Measures a plug-in's static transfer curve with plughost and draws it: steady
tones from -40 to +12 dBFS, each rendered through the plug-in on its own, the
output's peak level against the input's once the gain has settled:
transfer_curve.py PLUGHOST PLUGIN PICTURE.png [--param INDEX=VALUE ...]
[--threshold-db DB] [--title T] [--table FILE.csv]."""

import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the back end is chosen first)

from demo_audio import dbfs, read_wav, write_float_wav  # noqa: E402

RATE = 44100
# Not a divisor of the rate, so over the measured stretch the samples fall on
# every phase of the sine and the sample peak is the tone's amplitude.
TONE_HZ = 997.0
# A limiter's gain starts anywhere (ours at 0) and settles with its release
# time, up to a second: the tone plays for 4 s and only the last half second counts.
TONE_SECONDS = 4.0
MEASURED_SECONDS = 0.5
LEVELS_DBFS = np.arange(-40.0, 12.0 + 0.5, 1.0)
# The soft clipper leaves samples below 0.7 of full scale alone.
CLIPPER_KNEE = 0.7
CAPTION = ("Each point is a steady 997 Hz tone rendered through the plug-in on its own, measured after 3.5 s.\n"
           "Below the threshold the tone comes out raised by the makeup; above it the output stays just under\n"
           "full scale, whatever comes in. Between the knee and the threshold the soft clipper rounds the corner.")


def tone(level_dbfs, rate=RATE, seconds=TONE_SECONDS):
    """A stereo sine at the peak level given, the same in both channels."""
    t = np.arange(int(round(seconds * rate))) / rate
    wave = 10.0 ** (level_dbfs / 20.0) * np.sin(2.0 * np.pi * TONE_HZ * t)
    return np.column_stack([wave, wave])


def settled_peak(samples, rate, seconds=MEASURED_SECONDS):
    """The peak of both channels over the last `seconds`, in dBFS."""
    return float(dbfs(np.abs(samples[-int(round(seconds * rate)):]).max()))


def measure(render, levels=LEVELS_DBFS, rate=RATE):
    """Input and output peak levels in dBFS, one pair per level; `render`
    takes an input WAV path and an output WAV path and processes one into the other."""
    inputs, outputs = [], []
    with tempfile.TemporaryDirectory() as directory:
        source, result = os.path.join(directory, "tone.wav"), os.path.join(directory, "out.wav")
        for level in levels:
            signal = tone(level, rate).astype(np.float32)
            write_float_wav(source, signal, rate)
            render(source, result)
            processed, processed_rate = read_wav(result)
            inputs.append(settled_peak(signal, rate))
            outputs.append(settled_peak(processed, processed_rate))
    return np.array(inputs), np.array(outputs)


def plughost_renderer(plughost, plugin, parameters):
    """A render function for `measure` that runs plughost with the parameter settings."""
    options = [option for setting in parameters for option in ("--param", setting)]

    def render(source, result):
        run = subprocess.run([plughost, "render", plugin, "-i", source, "-o", result] + options,
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise ValueError(f"plughost failed ({run.returncode}): {run.stderr.strip()}")
    return render


def plot(inputs, outputs, picture, threshold_db, title):
    low, high = LEVELS_DBFS[0], LEVELS_DBFS[-1]
    figure, axis = plt.subplots(figsize=(9, 8.6))
    axis.plot([low, high], [low, high], color="#888888", linestyle="--", linewidth=1.0, label="unity (output = input)")
    if threshold_db is not None:
        makeup = -threshold_db
        axis.plot([low, high], [low + makeup, high + makeup], color="#6b7b8c", linestyle=":", linewidth=1.0,
                  label=f"input raised by the makeup (+{makeup:g} dB)")
        axis.axvline(threshold_db, color="#2f6f4f", linewidth=1.0, linestyle="-.",
                     label=f"threshold ({threshold_db:g} dBFS in)")
    knee = float(dbfs(CLIPPER_KNEE))
    axis.axhline(knee, color="#8c5a9c", linewidth=1.0, linestyle="-.",
                 label=f"soft clipper's knee ({CLIPPER_KNEE:g} of full scale, {knee:.1f} dBFS out)")
    axis.axhline(0.0, color="#bbbbbb", linewidth=0.6)
    axis.plot(inputs, outputs, color="#b5562b", linewidth=1.6, marker="o", markersize=3.5,
              label="measured: output peak against input peak")
    axis.set_xlim(low, high)
    axis.set_ylim(low, high)
    axis.set_aspect("equal")
    axis.set_xlabel("input peak level (dBFS)")
    axis.set_ylabel("output peak level (dBFS)")
    axis.grid(True, linewidth=0.3, alpha=0.5)
    axis.legend(loc="lower right", fontsize=9, framealpha=0.95)
    figure.suptitle(title, fontsize=13, y=0.985)
    figure.text(0.5, 0.952, CAPTION, ha="center", va="top", fontsize=9, style="italic")
    figure.tight_layout(rect=(0, 0, 1, 0.9))
    figure.savefig(picture, dpi=100)
    plt.close(figure)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("plughost")
    parser.add_argument("plugin")
    parser.add_argument("picture")
    parser.add_argument("--param", action="append", default=[], metavar="INDEX=VALUE")
    parser.add_argument("--threshold-db", type=float)
    parser.add_argument("--title", default="")
    parser.add_argument("--table", help="also write the measured levels to this CSV file")
    args = parser.parse_args(argv)
    try:
        inputs, outputs = measure(plughost_renderer(args.plughost, args.plugin, args.param))
        plot(inputs, outputs, args.picture, args.threshold_db, args.title)
        if args.table:
            with open(args.table, "w") as file:
                file.write("input_dbfs,output_dbfs\n")
                file.writelines(f"{i:.3f},{o:.3f}\n" for i, o in zip(inputs, outputs))
    except (OSError, ValueError) as error:
        print(f"transfer_curve: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
