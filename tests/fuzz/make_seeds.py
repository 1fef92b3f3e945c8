#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus: a few host sessions encoded the way
HostCallFuzzer.cpp decodes its input (one action byte, bit 7 choosing the
instance, then the action's arguments; the last 20 bytes set the closing
sample rates, parameter values and levels). Run from anywhere; rewrites corpus/swirl and
corpus/warden beside this script."""
import os
import struct

CREATE, TIME, MOUSE, POSTED, DISPATCH, SET_PARAM, GET_PARAM, PROCESS, SET_CHUNK, ROUND_TRIP = (
    0, 8, 16, 26, 30, 60, 80, 85, 110, 120)
WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL = range(4)
RAW = 255  # a selector past every table: the value follows as raw bytes


def action(kind, instance=0):
    return bytes([kind | (instance << 7)])


def create(instance=0):
    return action(CREATE, instance)


def index(i):
    return bytes([i + 4])


def raw_float(value):
    return bytes([RAW]) + struct.pack('<f', value)


def dispatch(opcode, instance=0, idx=0, value=0, opt=0.0, pointer=False, extra=b''):
    return (action(DISPATCH, instance) + bytes([opcode]) + index(idx) + struct.pack('<q', value)
            + raw_float(opt) + bytes([1 if pointer else 0]) + extra)


def set_param(i, value, instance=0):
    return action(SET_PARAM, instance) + index(i) + raw_float(value)


def process(frames, instance=0, layout=0, samples=(0.25, -0.5, 0.75)):
    pattern = b''.join(raw_float(s) for s in samples)
    return (action(PROCESS, instance) + bytes([RAW]) + struct.pack('<H', frames) + bytes([layout])
            + bytes([len(samples) - 1]) + pattern)


def time_playing(position_blocks, tempo_above_60):
    return action(TIME) + bytes([1]) + struct.pack('<H', position_blocks) + bytes([tempo_above_60])


def time_fields(sample_pos, sample_rate, ppq, tempo, bar_start, flags):
    fields = b''.join(bytes([RAW]) + struct.pack('<d', v) for v in (sample_pos, sample_rate, ppq, tempo, bar_start))
    return action(TIME) + bytes([2]) + fields + struct.pack('<i', flags)


def mouse(message, x, y, wheel=0):
    return action(MOUSE) + bytes([message]) + struct.pack('<HHh', x + 50, y + 50, wheel)


def set_chunk(data, preset=False, instance=0):
    return (action(SET_CHUNK, instance) + bytes([1 if preset else 0, RAW]) + struct.pack('<H', len(data)) + data)


def round_trip(preset=False, instance=0):
    return action(ROUND_TRIP, instance) + bytes([1 if preset else 0])


def ending(values=(128,) * 8, level=63, rate=0):
    return (bytes([rate]) + bytes(values) + bytes([level])) * 2


def drag(x, y, pixels):
    moves = b''.join(mouse(WM_MOUSEMOVE, x, y - step) for step in range(1, pixels + 1, 4))
    return mouse(WM_LBUTTONDOWN, x, y) + moves + mouse(WM_LBUTTONUP, x, y - pixels) + action(POSTED)


def floats(*values):
    return struct.pack('<%df' % len(values), *values)


def session(knob_x, knob_y, bank_size, program_size, params):
    """Open, play, turn a knob in the open editor, save and load state, close."""
    out = create() + dispatch(0) + dispatch(10, opt=48000.0) + dispatch(11, value=512) + dispatch(12, value=1)
    out += time_playing(100, 60) + process(512)
    out += dispatch(14, pointer=True) + action(POSTED) + drag(knob_x, knob_y, 40)
    out += b''.join(set_param(i, 0.7) for i in range(params)) + process(256) + action(POSTED)
    out += round_trip(False) + round_trip(True)
    out += set_chunk(bytes(bank_size)) + set_chunk(bytes(program_size), preset=True)
    out += set_chunk(bytes(bank_size - 1)) + dispatch(2, value=1) + dispatch(15) + process(64)
    return out + dispatch(1) + ending()


def bad_host(params):
    """Everything out of range: indices, values, samples, times, block sizes."""
    nan, inf = float('nan'), float('inf')
    out = create() + create(1) + dispatch(2, value=-1) + dispatch(2, value=1 << 40)
    out += b''.join(set_param(i, v) for i, v in ((-1, 0.5), (params, nan), (0, inf), (1, -inf), (2, 1e-45), (3, 3e38)))
    out += time_fields(nan, 0.0, inf, 0.0, -1.0, 2) + process(4096, samples=(nan, inf, -inf, 1e-45, 3e38))
    out += time_fields(-1e300, 44100.0, 0.0, -120.0, 0.0, -1) + process(0) + process(17, layout=1)
    out += time_fields(9.3e18, 44100.0, 0.0, 1e300, 0.0, 2) + process(33, layout=2) + process(5, layout=3)
    out += dispatch(10, opt=0.0) + process(128) + dispatch(10, opt=nan) + process(128) + dispatch(10, opt=-44100.0)
    out += dispatch(8, idx=100, pointer=True) + dispatch(29, idx=-3, pointer=True) + dispatch(69, pointer=True)
    out += dispatch(14, instance=1, pointer=True) + mouse(WM_MOUSEWHEEL, 100, 160, 120) + dispatch(1, instance=1)
    return out + dispatch(10, opt=44100.0) + ending(values=(255, 0) * 4, level=255)


def every_opcode():
    """Every opcode with a valid pointer, then with none."""
    out = create()
    for opcode in range(101):
        if opcode != 1:
            out += dispatch(opcode, idx=1, value=3, opt=1.0, pointer=True, extra=bytes([5]) + b'hello')
    for opcode in range(101):
        if opcode != 1:
            out += dispatch(opcode, idx=2, value=7)
    return out + ending()


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


here = os.path.dirname(os.path.abspath(__file__))
for plugin, knob, bank, program, params in (('swirl', (40, 40), 448, 32, 8), ('warden', (40, 40), 16, 16, 4)):
    folder = os.path.join(here, 'corpus', plugin)
    write(folder, 'session', session(knob[0], knob[1], bank, program, params))
    write(folder, 'bad_host', bad_host(params))
    write(folder, 'every_opcode', every_opcode())
    write(folder, 'chunks', create() + set_chunk(floats(*([0.25] * (bank // 4)))) + round_trip()
          + set_chunk(floats(float('nan'), 1e30, -1.0, 0.5)) + process(512) + ending())
