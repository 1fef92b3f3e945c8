"""Audio helpers shared by the demo's plots: reading WAV files (with the
waveform plotter's reader), writing 32-bit float WAV files, levels in dBFS."""

import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plughost"))
from plot_waveforms import read_wav  # noqa: E402,F401  (found through the path above)

FORMAT_FLOAT = 3
# Levels below this count as silence, so a log of zero never reaches a plot.
SILENCE_DBFS = -120.0


def write_float_wav(path, samples, rate):
    """Writes samples of shape (frames, channels) as 32-bit float WAV, which
    keeps values beyond full scale."""
    data = np.ascontiguousarray(samples, dtype="<f4").tobytes()
    channels = samples.shape[1]
    fmt = struct.pack("<HHIIHH", FORMAT_FLOAT, channels, rate, rate * 4 * channels, 4 * channels, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as file:
        file.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def dbfs(amplitude):
    """Amplitude relative to full scale in dB, with silence at SILENCE_DBFS."""
    amplitude = np.asarray(amplitude, dtype=np.float64)
    with np.errstate(divide="ignore"):
        return np.maximum(20.0 * np.log10(np.abs(amplitude)), SILENCE_DBFS)
