"""Each plug-in's panel layout, read from the table its editor and tests are
built from (plugins/<name>/<Name>Layout.json): the panel's size, the knobs'
places in parameter order and, on a panel with a meter, its row of LEDs.

The table's members read as attributes: layout.panel.width, layout.knobs[0].x,
layout.meter.thresholds."""

import json
import os
from types import SimpleNamespace

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def table_path(plugin):
    return os.path.join(REPOSITORY, "plugins", plugin, plugin.capitalize() + "Layout.json")


def load(plugin):
    with open(table_path(plugin), encoding="utf-8") as file:
        return json.load(file, object_hook=lambda members: SimpleNamespace(**members))
