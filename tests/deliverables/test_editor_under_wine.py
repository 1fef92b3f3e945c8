#!/usr/bin/env python3
"""A plug-in's editor in real Win32 windows under Wine, used from outside as a user would.

plughost.exe opens the editor in a top-level window inside a Wine virtual
desktop on the X display this runs on (a 24-bit Xvfb screen of 1024 x 768).
The test takes screenshots of the screen, moves and clicks the pointer with
xdotool, and reads the host's log:

- the panel on screen equals the native build's snapshot of the same state,
  pixel for pixel;
- a drag of 10 pixels up reports the values of the knob's drag rule to the
  host as one edit (begin, the values, end), and the panel then shows the
  frame of the native snapshot after the same drag;
- a drag with Shift held (xdotool keydown shift), Shift pressed in the middle
  of a drag, the wheel (buttons 4 and 5, also with Shift), a double click
  (click --repeat 2) and a click with Ctrl held each reach the host as edits
  with the values the knob's rules give, and the panel ends up showing the
  native snapshot of the knob at its default;
- an editor closed while a drag is under way ends that drag's edit;
- an editor closed and opened again, and two instances open at once, each
  show and change their own picture;
- Warden's reduction meter changes while audio runs with the panel open.

Reads from the environment: VT_PLUGIN (Swirl or Warden), VT_WINE,
VT_WINDOWS_BIN and VT_NATIVE_BIN (the bin folders of the Windows and native
builds) and VT_SOURCE (the source tree, for the LED pictures). Every wait is
bounded and fails with what it waited for.
"""

import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import numpy
from PIL import Image

PLUGIN = os.environ.get("VT_PLUGIN", "")
WINE = os.environ.get("VT_WINE", "wine")
WINDOWS_BIN = os.environ.get("VT_WINDOWS_BIN", "")
NATIVE_BIN = os.environ.get("VT_NATIVE_BIN", "")
SOURCE = os.environ.get("VT_SOURCE", "")

# The virtual desktop covers the whole screen, so its coordinates are the screen's.
DESKTOP = "1024x768"
# Longest a session may stay open; the test closes it long before.
HOLD_SECONDS = 120
# A cold Wine start (a fresh prefix) takes tens of seconds.
START_TIMEOUT = 120
# Painting, message handling and closing take well under a second; these
# bounds only keep a broken run from hanging.
EVENT_TIMEOUT = 15
POLL_SECONDS = 0.1
# Pause between the pointer steps of a drag, so that each arrives as its own
# WM_MOUSEMOVE rather than merged with the next.
DRAG_STEP_PAUSE = 0.04
DRAG_PIXELS = 10
# Longer than the system's double-click time, so that a drag's press never
# counts as the second click of the press before it.
DOUBLE_CLICK_GAP = 0.6

# The drag rule: 200 pixels cover the range, 2000 with Shift.
DRAG_SENSITIVITY = numpy.float32(0.005)
FINE_DRAG_SENSITIVITY = numpy.float32(0.0005)
# A wheel notch moves a knob by a hundredth, a thousandth with Shift.
WHEEL_STEP = numpy.float32(0.01)
FINE_WHEEL_STEP = numpy.float32(0.001)



def layout_table(plugin):
    """The plug-in's panel layout, the table its editor is built from."""
    repository = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(repository, "plugins", plugin.lower(), plugin + "Layout.json")) as file:
        return json.load(file)


LAYOUTS = {plugin: layout_table(plugin) for plugin in ("Swirl", "Warden")}


def panel_size(plugin):
    return (LAYOUTS[plugin]["panel"]["width"], LAYOUTS[plugin]["panel"]["height"])


def knob_places(plugin):
    return [(knob["x"], knob["y"]) for knob in LAYOUTS[plugin]["knobs"]]


KNOB_SIZE = LAYOUTS["Warden"]["knob"]["size"]


PANELS = {
    "Swirl": {
        "size": panel_size("Swirl"),
        "knobs": knob_places("Swirl"),
        # The settings of tools/run-demo.sh, so the knobs show different frames.
        "settings": {0: "0.3", 1: "0.2", 2: "0.5", 3: "0.6", 4: "0.25", 5: "0.25", 6: "0.8", 7: "0.5"},
        "dragged": 2,
        "defaults": ["0.03"] * 8,
        # A point of the panel outside every control.
        "empty": (5, 5),
    },
    "Warden": {
        "size": panel_size("Warden"),
        "knobs": knob_places("Warden"),
        # Threshold at -15 dB, as in tools/run-demo.sh, so the demo is held down.
        "settings": {0: "0.25"},
        "dragged": 1,
        "defaults": ["0.6", "0.15", "0.5"],
        "empty": (5, 5),
    },
}

# Warden's reduction meter, parameter 3: (left, top, LED count, LED size).
LED_BAR = (LAYOUTS["Warden"]["meter"]["x"], LAYOUTS["Warden"]["meter"]["y"],
           len(LAYOUTS["Warden"]["meter"]["thresholds"]), LAYOUTS["Warden"]["meter"]["ledSize"])


def f32(text):
    return numpy.float32(float(text))


def drag_step(value, pixels_up, sensitivity=DRAG_SENSITIVITY):
    """The knob's value after one drag step of that many pixels up, in single precision."""
    candidate = numpy.float32(value) - numpy.float32(-pixels_up) * sensitivity
    return min(max(candidate, numpy.float32(0)), numpy.float32(1))


def check_drag_values(start, values, pixels, sensitivity=DRAG_SENSITIVITY):
    """Problems with the values a drag reported: each must be one drag step of
    a whole number of pixels from the last, and the steps must add up to the
    drag. Steps merged into one WM_MOUSEMOVE give one value for several pixels."""
    value, moved = numpy.float32(start), 0
    for reported in values:
        for step in range(1, pixels - moved + 1):
            if drag_step(value, step, sensitivity) == reported:
                value, moved = reported, moved + step
                break
        else:
            return f"{reported!r} is no drag step from {value!r} (values {values}, start {start})"
    if moved != pixels:
        return f"the values {values} cover {moved} pixels, not {pixels}"
    return None


# How often the pointer's place is asked before a vanished window counts.
LOCATION_ATTEMPTS = 5


def run(command, timeout=EVENT_TIMEOUT, **kwargs):
    try:
        # Wine starts much faster without a terminal on its input.
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout, **kwargs)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{' '.join(command)} did not end within {timeout} s")
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited with {result.returncode}: "
                             f"{result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def xdotool(*arguments):
    run(["xdotool", *map(str, arguments)])


def pointer_location():
    """Where the pointer is. xdotool also reads a property of the window under
    the pointer, and fails when that window goes in between, as Wine's windows
    do while a session closes; then it is asked again."""
    for attempt in range(LOCATION_ATTEMPTS):
        try:
            output = run(["xdotool", "getmouselocation", "--shell"])
        except AssertionError as error:
            if "BadWindow" not in str(error) or attempt == LOCATION_ATTEMPTS - 1:
                raise
            time.sleep(0.05)
            continue
        found = dict(line.split("=", 1) for line in output.decode().split())
        return int(found["X"]), int(found["Y"])


def move_pointer(x, y):
    """Moves the pointer and waits until it is there. xdotool's wait would
    never end when the pointer is there already."""
    if pointer_location() != (x, y):
        xdotool("mousemove", "--sync", x, y)


def screenshot():
    return Image.open(io.BytesIO(run(["import", "-window", "root", "png:-"]))).convert("RGB")


def crop(image, box):
    x, y, w, h = box
    return image.crop((x, y, x + w, y + h))


def difference(picture, expected):
    """None when the pictures are equal, else what differs."""
    if picture.size != expected.size:
        return f"size {picture.size}, expected {expected.size}"
    a = numpy.asarray(picture, dtype=numpy.int16)
    b = numpy.asarray(expected, dtype=numpy.int16)
    differs = numpy.any(a != b, axis=2)
    count = int(differs.sum())
    if count == 0:
        return None
    ys, xs = numpy.nonzero(differs)
    return (f"{count} pixels differ, within x {xs.min()}..{xs.max()}, y {ys.min()}..{ys.max()}, "
            f"largest channel difference {int(numpy.abs(a - b).max())}")


def wait_until(what, condition, timeout=EVENT_TIMEOUT):
    """Polls condition() until it answers something true; fails naming what it waited for."""
    deadline = time.monotonic() + timeout
    while True:
        answer = condition()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(POLL_SECONDS)


def windows_path(path):
    # Windows programs see the Unix root as drive Z.
    return "Z:" + path


class NativeHost:
    """The native plughost, whose snapshots are the expected pictures."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.program = os.path.join(NATIVE_BIN, "plughost")
        self.plugin = os.path.join(NATIVE_BIN, PLUGIN + ".so")

    def snapshot(self, name, options):
        path = os.path.join(self.workdir, name)
        run([self.program, "snapshot", self.plugin, "-o", path, *options], timeout=60)
        return Image.open(path).convert("RGB")

    def parameter_values(self):
        report = json.loads(run([self.program, "info", self.plugin, "--json"], timeout=60))
        return [numpy.float32(p["value"]) for p in report["parameters"]]


class EditorSession:
    """plughost.exe editor in a Wine virtual desktop, with its log."""

    count = 0

    def __init__(self, workdir, options, instances=1):
        EditorSession.count += 1
        name = f"session{EditorSession.count}"
        self.log_path = os.path.join(workdir, name + ".log")
        self.instances = instances
        self.windows = {}
        self.output = open(os.path.join(workdir, name + ".out"), "wb")
        command = [WINE, "explorer", f"/desktop=vt{name},{DESKTOP}",
                   windows_path(os.path.join(WINDOWS_BIN, "plughost.exe")), "editor",
                   windows_path(os.path.join(WINDOWS_BIN, PLUGIN + ".dll")),
                   "--hold", str(HOLD_SECONDS), "--log", windows_path(self.log_path),
                   "--instances", str(instances), *options]
        self.process = subprocess.Popen(command, cwd=workdir, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)

    def wait_until_ready(self):
        """Waits for every window and reads where each one is."""
        wait_until("the log line 'ready'", lambda: "ready" in self.lines() or self.ended(), START_TIMEOUT)
        if "ready" not in self.lines():
            raise AssertionError(f"plughost.exe ended before its windows were ready; log {self.lines()}, "
                                 f"output {self.printed()}")
        for line in self.lines():
            if line.startswith("window "):
                k, x, y, w, h = map(int, line.split()[1:])
                self.windows[k] = (x, y, w, h)
        if sorted(self.windows) != list(range(self.instances)):
            raise AssertionError(f"log names windows {sorted(self.windows)}, expected {self.instances}")
        for k, (_, _, w, h) in self.windows.items():
            if (w, h) != PANELS[PLUGIN]["size"]:
                raise AssertionError(f"window {k}'s client area is {w} x {h}, not the panel's size")
        # Wine puts the pointer in the middle of the screen when it starts;
        # from here on the test says where it is.
        move_pointer(*self.point(0, PANELS[PLUGIN]["empty"]))

    def ended(self):
        return self.process.poll() is not None

    def printed(self):
        self.output.flush()
        with open(self.output.name, "rb") as file:
            return file.read().decode(errors="replace")

    def lines(self):
        try:
            with open(self.log_path, "rb") as file:
                text = file.read().decode()
        except FileNotFoundError:
            return []
        # Only whole lines; the host may be writing the next one.
        return [line.rstrip("\r") for line in text.split("\n")[:-1]]

    def automations(self, instance=None):
        """(instance, index, value) of every automate line."""
        found = []
        for line in self.lines():
            if line.startswith("automate "):
                k, index, value = line.split()[1:]
                if instance is None or int(k) == instance:
                    found.append((int(k), int(index), f32(value)))
        return found

    def edits(self, instance):
        """What instance told the host of the user's edits, in order:
        ("begin", index), ("automate", index, value), ("end", index)."""
        found = []
        for line in self.lines():
            words = line.split()
            if words[0] in ("begin", "end", "automate") and int(words[1]) == instance:
                entry = (words[0], int(words[2]))
                found.append(entry + (f32(words[3]),) if words[0] == "automate" else entry)
        return found

    def point(self, instance, client_point):
        x, y, _, _ = self.windows[instance]
        return x + client_point[0], y + client_point[1]

    def picture(self, instance):
        return crop(screenshot(), self.windows[instance])

    def wait_for_picture(self, instance, expected, what):
        """Polls screenshots until instance's panel equals expected."""
        last = [None]

        def matches():
            last[0] = difference(self.picture(instance), expected)
            return last[0] is None

        try:
            wait_until(what, matches)
        except AssertionError as failure:
            raise AssertionError(f"{failure}: {last[0]}") from None

    def knob_centre(self, instance, knob):
        kx, ky = PANELS[PLUGIN]["knobs"][knob]
        return self.point(instance, (kx + KNOB_SIZE // 2, ky + KNOB_SIZE // 2))

    def drag_up(self, instance, knob, segments=((DRAG_PIXELS, False),), release=True):
        """Presses on the knob and moves up pixel by pixel, one segment after
        the other, each (pixels, shift held); Shift goes down or up between
        segments as the next one needs it, and is up again at the end."""
        x, y = self.knob_centre(instance, knob)
        move_pointer(x, y)
        shift = segments[0][1]
        steps = ["sleep", DOUBLE_CLICK_GAP] + (["keydown", "shift", "sleep", DRAG_STEP_PAUSE] if shift else [])
        steps += ["mousedown", 1]
        moved = 0
        for pixels, held in segments:
            if held != shift:
                steps += ["sleep", DRAG_STEP_PAUSE, "keydown" if held else "keyup", "shift"]
                shift = held
            for pixel in range(moved + 1, moved + pixels + 1):
                steps += ["sleep", DRAG_STEP_PAUSE, "mousemove", "--sync", x, y - pixel]
            moved += pixels
        if release:
            steps += ["sleep", DRAG_STEP_PAUSE, "mouseup", 1]
        if shift:
            steps += ["keyup", "shift"]
        xdotool(*steps)

    def click_knob(self, instance, knob, *actions):
        """Moves onto the knob, then does the xdotool actions there."""
        move_pointer(*self.knob_centre(instance, knob))
        xdotool(*actions)

    def close(self):
        """Closes every window as a user does (a click on it, then Alt+F4) and waits for the host to end."""
        for instance in sorted(self.windows):
            move_pointer(*self.point(instance, PANELS[PLUGIN]["empty"]))
            xdotool("click", 1, "key", "alt+F4")
        wait_until("the log line 'closed' after Alt+F4 on every window", lambda: "closed" in self.lines())
        wait_until("plughost.exe and its desktop to end", self.ended)

    def stop(self):
        """After a failure: ends what is left of the session."""
        if not self.ended():
            # The Windows processes live on without the one that started them.
            run(["wineserver", "-k"])
            self.process.wait(EVENT_TIMEOUT)
        self.output.close()


def setUpModule():
    problems = []
    if PLUGIN not in PANELS:
        problems.append(f"VT_PLUGIN is {PLUGIN!r}, not one of {sorted(PANELS)}")
    for path in (os.path.join(NATIVE_BIN, "plughost"), os.path.join(WINDOWS_BIN, "plughost.exe")):
        if not os.path.isfile(path):
            problems.append(f"{path} is missing: build the native and the Windows presets")
    for tool in (WINE, "xdotool", "import"):
        if shutil.which(tool) is None:
            problems.append(f"{tool} is not installed (tools/install-deps.sh)")
    if not os.environ.get("DISPLAY"):
        problems.append("no X display: run under xvfb-run -s '-screen 0 1024x768x24'")
    if problems:
        raise RuntimeError("; ".join(problems))


def tearDownModule():
    # Wine's server must be gone before the X display it draws on.
    run(["wineserver", "-w"], timeout=60)


class EditorUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="editor-under-wine-")
        cls.native = NativeHost(cls.workdir)
        cls.panel = PANELS[PLUGIN]
        cls.settings = []
        for index, value in cls.panel["settings"].items():
            cls.settings += ["--param", f"{index}={value}"]
        knob = cls.panel["dragged"]
        kx, ky = cls.panel["knobs"][knob]
        cls.drag_option = ["--drag", f"{kx + KNOB_SIZE // 2},{ky + KNOB_SIZE // 2},{-DRAG_PIXELS}"]
        cls.start_value = cls.native.parameter_values()[knob]
        if knob in cls.panel["settings"]:
            cls.start_value = f32(cls.panel["settings"][knob])
        cls.before = cls.native.snapshot("before.png", cls.settings)
        cls.after = cls.native.snapshot("after.png", cls.settings + cls.drag_option)
        cls.default_value = f32(cls.panel["defaults"][knob])
        cls.at_default = cls.native.snapshot("default.png",
                                             cls.settings + ["--param", f"{knob}={cls.panel['defaults'][knob]}"])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir)

    def open(self, options=(), instances=1):
        session = EditorSession(self.workdir, [*self.settings, *options], instances)
        self.addCleanup(session.stop)
        session.wait_until_ready()
        return session

    def check_drag(self, session, instance):
        """Drags the knob 10 pixels up in that instance and checks what the host was told."""
        index = self.panel["dragged"]
        session.drag_up(instance, index)

        def drag_reported():
            values = [v for _, i, v in session.automations(instance) if i == index]
            return check_drag_values(self.start_value, values, DRAG_PIXELS) is None

        try:
            wait_until(f"the automate lines of a {DRAG_PIXELS}-pixel drag of knob {index}", drag_reported)
        except AssertionError as failure:
            values = [v for _, i, v in session.automations(instance) if i == index]
            raise AssertionError(f"{failure}: {check_drag_values(self.start_value, values, DRAG_PIXELS)}") from None
        values = [v for _, i, v in session.automations(instance) if i == index]
        print(f"\n  drag of knob {index}: {len(values)} automate lines for {DRAG_PIXELS} pixels, "
              f"{float(self.start_value):.9g} to {float(values[-1]):.9g}", end=" ", file=sys.stderr)
        others = [a for a in session.automations() if a[0] != instance or a[1] != index]
        self.assertEqual(others, [], "automation from anything but the dragged knob")
        # The release ends the drag's one edit.
        edits = self.next_edits(session, instance, 0, 1)
        self.assertEqual(edits, [("begin", index), *[("automate", index, v) for v in values], ("end", index)])

    def next_edits(self, session, instance, seen, ends):
        """The edits instance reported after the first `seen`, once `ends` of them are ends."""
        def arrived():
            new = session.edits(instance)[seen:]
            return new if sum(1 for e in new if e[0] == "end") >= ends else None

        return wait_until(f"{ends} more edits to end in instance {instance}", arrived)

    def test_panel_matches_native_and_a_drag_is_one_edit(self):
        session = self.open()
        session.wait_for_picture(0, self.before, "the panel to equal the native snapshot")
        self.check_drag(session, 0)
        session.wait_for_picture(0, self.after, "the panel to show the knob's new frame")
        session.close()

    def test_every_gesture_reaches_the_host_as_edits(self):
        session = self.open()
        session.wait_for_picture(0, self.before, "the panel to equal the native snapshot")
        index = self.panel["dragged"]
        # A click beside every control gives the window the keyboard's focus,
        # so that it sees Shift and Ctrl.
        move_pointer(*session.point(0, self.panel["empty"]))
        xdotool("click", 1)
        seen = 0
        value = self.start_value

        def edits_of(ends):
            nonlocal seen
            new = self.next_edits(session, 0, seen, ends)
            seen += len(new)
            return new

        def values_of(edits):
            return [e[2] for e in edits if e[0] == "automate"]

        def one_edit(edits):
            return [e[0] for e in edits] == ["begin", *["automate"] * (len(edits) - 2), "end"] and \
                all(e[1] == index for e in edits)

        # Shift throughout: ten pixels at the fine step.
        session.drag_up(0, index, ((DRAG_PIXELS, True),))
        edits = edits_of(1)
        self.assertTrue(one_edit(edits), edits)
        problem = check_drag_values(value, values_of(edits), DRAG_PIXELS, FINE_DRAG_SENSITIVITY)
        self.assertIsNone(problem, f"Shift drag: {problem}")
        value = values_of(edits)[-1]

        # Shift pressed after four pixels and let go after eight: no jump, each step as Shift was.
        session.drag_up(0, index, ((4, False), (4, True), (4, False)))
        edits = edits_of(1)
        self.assertTrue(one_edit(edits), edits)
        expected = value + 8 * DRAG_SENSITIVITY + 4 * FINE_DRAG_SENSITIVITY
        self.assertAlmostEqual(float(values_of(edits)[-1]), float(expected), delta=1e-5,
                               msg=f"Shift mid-drag from {value}: {values_of(edits)}")
        value = values_of(edits)[-1]

        # The wheel: a notch up, two down, one up with Shift; each notch is an edit of its own.
        session.click_knob(0, index, "click", 4, "click", 5, "click", 5, "keydown", "shift", "click", 4,
                           "keyup", "shift")
        wheel = [WHEEL_STEP, -WHEEL_STEP, -WHEEL_STEP, FINE_WHEEL_STEP]
        edits = edits_of(len(wheel))
        expected = []
        for step in wheel:
            value = numpy.float32(value + step)
            expected += [("begin", index), ("automate", index, value), ("end", index)]
        self.assertEqual(edits, expected)

        # A double click: the first click's empty edit, then the reset.
        session.click_knob(0, index, "click", "--repeat", 2, "--delay", 80, 1)
        edits = edits_of(2)
        self.assertEqual(edits, [("begin", index), ("end", index), ("begin", index),
                                 ("automate", index, self.default_value), ("end", index)])

        # A notch away from the default, then Ctrl+click brings it back.
        session.click_knob(0, index, "click", 4, "keydown", "ctrl", "click", 1, "keyup", "ctrl")
        edits = edits_of(2)
        self.assertEqual(edits, [("begin", index), ("automate", index, numpy.float32(self.default_value + WHEEL_STEP)),
                                 ("end", index), ("begin", index), ("automate", index, self.default_value),
                                 ("end", index)])
        session.wait_for_picture(0, self.at_default, "the panel to show the knob at its default")
        others = [e for e in session.edits(0) if e[1] != index]
        self.assertEqual(others, [], "edits of anything but the knob under the pointer")
        session.close()

    def test_an_editor_closed_mid_drag_ends_the_edit(self):
        # Two instances, so that the host keeps running, with the effects
        # alive, after the first window closes: the edit must end with the
        # editor, not only when the effect goes.
        session = self.open(instances=2)
        session.wait_for_picture(0, self.before, "the panel to equal the native snapshot")
        index = self.panel["dragged"]
        session.drag_up(0, index, ((3, False),), release=False)
        wait_until("the drag's values", lambda: len(session.automations(0)) >= 1)
        # Alt+F4 with the button still down: the host closes that editor.
        xdotool("key", "alt+F4")
        wait_until("the edit to end with the editor", lambda: ("end", index) in session.edits(0))
        xdotool("mouseup", 1)
        self.assertNotIn("closed", session.lines(), "the host ended before the second window closed")
        edits = session.edits(0)
        self.assertEqual([e[0] for e in edits], ["begin", *["automate"] * (len(edits) - 2), "end"], edits)
        move_pointer(*session.point(1, self.panel["empty"]))
        xdotool("click", 1, "key", "alt+F4")
        wait_until("the log line 'closed' after Alt+F4 on the second window", lambda: "closed" in session.lines())
        wait_until("plughost.exe and its desktop to end", session.ended)
        self.assertEqual(session.edits(0), edits, "more edits after the editor closed")

    def test_editor_closed_and_opened_again_still_works(self):
        session = self.open(["--reopen"])
        session.wait_for_picture(0, self.before, "the reopened panel to equal the native snapshot")
        self.check_drag(session, 0)
        session.wait_for_picture(0, self.after, "the reopened panel to show the knob's new frame")
        session.close()

    def test_two_instances_each_have_their_own_picture(self):
        session = self.open(instances=2)
        for instance in (0, 1):
            session.wait_for_picture(instance, self.before, f"panel {instance} to equal the native snapshot")
        self.check_drag(session, 1)
        session.wait_for_picture(1, self.after, "panel 1 to show the knob's new frame")
        # The other instance's panel stays as it was.
        self.assertIsNone(difference(session.picture(0), self.before))
        self.assertEqual(session.automations(0), [])
        session.close()

    @unittest.skipUnless(PLUGIN == "Warden", "only Warden has a meter")
    def test_reduction_meter_changes_while_audio_runs(self):
        lit, unlit = led_frames()
        session = self.open(["--render-during"])
        seen = set()

        def meter_moved():
            count = lit_count(crop(screenshot(), self.led_bar(session)), lit, unlit)
            seen.add(count)
            return len(seen) >= 3 and max(seen) > 0

        wait_until("the reduction meter to show three different readings", meter_moved, timeout=30)
        session.close()

    def led_bar(self, session):
        x, y = session.point(0, LED_BAR[:2])
        return (x, y, LED_BAR[2] * LED_BAR[3], LED_BAR[3])


def led_frames():
    """Warden's lit and unlit LED pictures, from the bitmap the DLL carries."""
    picture = Image.open(os.path.join(SOURCE, "plugins", "warden", "resources", "led.bmp")).convert("RGB")
    return picture.crop((0, 0, 8, 8)), picture.crop((0, 8, 8, 16))


def lit_count(bar, lit, unlit):
    """How many LEDs the bar shows lit; fails unless every LED is one of the two
    pictures and the lit ones are the rightmost, as a reduction meter fills."""
    states = []
    for k in range(LED_BAR[2]):
        led = bar.crop((8 * k, 0, 8 * k + 8, 8))
        if difference(led, lit) is None:
            states.append(True)
        elif difference(led, unlit) is None:
            states.append(False)
        else:
            raise AssertionError(f"LED {k} shows neither the lit nor the unlit picture: {difference(led, unlit)}")
    count = sum(states)
    if states != [False] * (len(states) - count) + [True] * count:
        raise AssertionError(f"lit LEDs are not the rightmost: {states}")
    return count


if __name__ == "__main__":
    unittest.main(verbosity=2)
