#!/usr/bin/python3
"""Draws a limiter's input and output level envelopes over time, and under them
the gain reduction its meter parameter showed, from a log written by
plughost render --param-log: gain_reduction.py INPUT.wav OUTPUT.wav LOG.csv
PICTURE.png --index N [--threshold-db DB] [--title T]."""

import argparse
import csv
import sys

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the back end is chosen first)

from demo_audio import SILENCE_DBFS, dbfs, read_wav  # noqa: E402

# 10 ms: short enough to show each hit of the drums, long enough to hold a
# period of the chord's lowest note.
ENVELOPE_SECONDS = 0.010
# A meter reading of 0 (before the first reading) would be an endless reduction.
DEEPEST_SHOWN_DB = -30.0
CAPTION = ("Top: peak levels every 10 ms. The makeup lifts everything by the threshold's amount, and the limiter "
           "pulls the loud hits back to full scale.\nBottom: the reduction its meter reported after each block, "
           "in tenths of gain. The gain starts at 0 when the plug-in is created: the render fades in at first.")


def read_parameter_log(path, index):
    """Block end times in seconds and the logged values of parameter `index`."""
    with open(path, newline="") as file:
        rows = list(csv.reader(file))
    if not rows or rows[0][:1] != ["seconds"]:
        raise ValueError(f"{path} is not a parameter log (its first line does not start with 'seconds')")
    column = str(index)
    if column not in rows[0]:
        raise ValueError(f"{path} holds no parameter {index} (its columns: {', '.join(rows[0])})")
    at = rows[0].index(column)
    table = np.array([[float(row[0]), float(row[at])] for row in rows[1:] if row], dtype=np.float64)
    if table.size == 0:
        raise ValueError(f"{path} holds no blocks")
    return table[:, 0], table[:, 1]


def reduction_db(gains):
    """A meter's gain factors as reduction in dB (0 or below), no deeper than DEEPEST_SHOWN_DB."""
    return np.maximum(dbfs(gains), DEEPEST_SHOWN_DB)


def peak_envelope(samples, rate, window_seconds=ENVELOPE_SECONDS):
    """Peak level in dBFS of both channels over consecutive windows, as
    (window centres in seconds, levels)."""
    length = max(1, int(round(window_seconds * rate)))
    count = len(samples) // length
    peaks = np.abs(samples[:count * length]).reshape(count, length, -1).max(axis=(1, 2))
    return (np.arange(count) + 0.5) * length / rate, dbfs(peaks)


def plot(input_path, output_path, log_path, picture, index, threshold_db, title):
    dry, dry_rate = read_wav(input_path)
    wet, wet_rate = read_wav(output_path)
    seconds, gains = read_parameter_log(log_path, index)

    figure, (levels, reduction) = plt.subplots(2, 1, figsize=(12, 7), sharex=True,
                                               gridspec_kw={"height_ratios": [3, 2]})
    for signal, rate, name, colour in [(dry, dry_rate, "input", "#6b7b8c"), (wet, wet_rate, "output", "#b5562b")]:
        times, level = peak_envelope(signal, rate)
        levels.plot(times, level, color=colour, linewidth=1.0, label=f"{name} peak level")
    if threshold_db is not None:
        levels.axhline(threshold_db, color="#333333", linewidth=0.9, linestyle=":",
                       label=f"threshold {threshold_db:g} dBFS")
    levels.axhline(0.0, color="#999999", linewidth=0.6)
    levels.set_ylim(-48.0, 3.0)
    levels.set_ylabel("level (dBFS)")
    levels.legend(loc="lower right", fontsize=9, framealpha=0.9)
    levels.grid(True, linewidth=0.3, alpha=0.5)
    levels.set_title("levels", fontsize=10, loc="left")

    # The value logged at a block's end held during that block.
    shown = reduction_db(gains)
    reduction.fill_between(seconds, shown, 0.0, step="pre", color="#3f7f5f", alpha=0.35, linewidth=0)
    reduction.step(seconds, shown, where="pre", color="#2f6f4f", linewidth=1.0, label="reduction (meter)")
    reduction.set_ylim(DEEPEST_SHOWN_DB - 1.0, 1.0)
    reduction.set_ylabel("gain reduction (dB)")
    reduction.set_xlabel("seconds")
    reduction.set_xlim(0.0, max(seconds[-1], len(dry) / dry_rate))
    reduction.grid(True, linewidth=0.3, alpha=0.5)
    reduction.set_title(f"gain reduction from the meter, parameter {index} (cut off at {DEEPEST_SHOWN_DB:g} dB)",
                        fontsize=10, loc="left")

    figure.suptitle(title, fontsize=13, y=0.985)
    figure.text(0.5, 0.945, CAPTION, ha="center", va="top", fontsize=9.5, style="italic")
    figure.tight_layout(rect=(0, 0, 1, 0.9))
    figure.savefig(picture, dpi=100)
    plt.close(figure)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("log")
    parser.add_argument("picture")
    parser.add_argument("--index", type=int, required=True)
    parser.add_argument("--threshold-db", type=float)
    parser.add_argument("--title", default="")
    args = parser.parse_args(argv)
    try:
        plot(args.input, args.output, args.log, args.picture, args.index, args.threshold_db, args.title)
    except (OSError, ValueError) as error:
        print(f"gain_reduction: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
