#!/usr/bin/python3
"""Writes the demo's page, index.html, into the folder that holds the demo's
renders and pictures: demo_page.py OUT_DIR. The page links its files
relatively and needs no network and no script, so the folder can be opened
(or copied) anywhere."""

import html
import os
import sys

DRY = ("demo.wav", "The demo signal, dry")

# Per plug-in: heading, what is heard and seen, its panel, its render, its plots.
PLUGINS = [
    {
        "name": "Umber-Swirl",
        "anchor": "swirl",
        "settings": "at 120 bpm with the transport playing, flanger and phaser levels, depths and feedback raised",
        "about": [
            "Heard: a hollow, metallic colour on the chord and the drums that does not sweep up and down like an "
            "ordinary flanger or phaser but jumps to a new colour every few sixteenth notes, and differently in "
            "each ear.",
            "Seen: in the spectrograms the processed chord's partials get louder and quieter in steps, and each "
            "step starts on one of the sixteenth-note lines.",
        ],
        "panel": ("swirl-panel.png", "Umber-Swirl's editor at the render's settings"),
        "render": ("swirl.wav", "The demo through Umber-Swirl"),
        "plots": [
            ("swirl-spectrogram.png", "Spectrograms of the dry and the processed left channel, with the "
             "sixteenth notes of the tempo"),
            ("swirl.png", "Waveforms of input and output, left and right"),
        ],
    },
    {
        "name": "Stern Warden",
        "anchor": "warden",
        "settings": "with its threshold lowered to -15 dB, which brings +15 dB of makeup",
        "about": [
            "Heard: the demo comes out louder and denser. The quiet chord is lifted by the makeup, while every kick "
            "and snare is held down to just under full scale, so the chord ducks under each hit and swells back "
            "after it. The gain starts at 0 when the plug-in is created, so the render fades in at first.",
            "Seen: the reduction follows each hit and recovers between them, and the measured transfer curve "
            "rises with the input up to the threshold and stays flat above it, rounded by the soft clipper.",
        ],
        "panel": ("warden-panel.png", "Stern Warden's editor after 1.5 s of the demo: its meter shows the reduction"),
        "render": ("warden.wav", "The demo through Stern Warden"),
        "plots": [
            ("warden-gain-reduction.png", "Input and output levels, and the reduction the plug-in's meter reported"),
            ("warden-transfer.png", "Transfer curve measured with steady tones through the plug-in"),
            ("warden.png", "Waveforms of input and output, left and right"),
        ],
    },
]

STYLE = """
body { font-family: "DejaVu Sans", sans-serif; max-width: 1220px; margin: 0 auto; padding: 16px 24px;
       color: #222; background: #fafafa; line-height: 1.45; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.3em; margin-top: 1.6em; border-bottom: 1px solid #ccc; padding-bottom: 0.2em; }
figure { margin: 14px 0; }
figure img { max-width: 100%; border: 1px solid #ddd; background: white; }
figcaption { font-size: 0.9em; color: #555; }
.player { display: flex; align-items: center; gap: 12px; margin: 8px 0; }
.player span { min-width: 260px; }
nav a { margin-right: 16px; }
"""


def player(file, label):
    return (f'<div class="player"><span>{html.escape(label)}</span>'
            f'<audio controls preload="metadata" src="{html.escape(file)}"></audio>'
            f' <a href="{html.escape(file)}">{html.escape(file)}</a></div>')


def figure(file, caption):
    return (f'<figure><img src="{html.escape(file)}" alt="{html.escape(caption)}">'
            f"<figcaption>{html.escape(caption)} ({html.escape(file)})</figcaption></figure>")


def page():
    parts = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
             "<title>Umber-Swirl and Stern Warden: the demo</title>", f"<style>{STYLE}</style></head><body>",
             "<h1>Umber-Swirl and Stern Warden: the demo</h1>",
             "<p>The built-in demo signal, 5 s of two bars of kick, snare and hats at 120 bpm over a sustained "
             "A minor seventh chord, and what each plug-in makes of it. Every file here was written by "
             "<code>tools/run-demo.sh</code>.</p>",
             "<nav>" + "".join(f'<a href="#{p["anchor"]}">{html.escape(p["name"])}</a>' for p in PLUGINS) + "</nav>",
             player(*DRY)]
    for plugin in PLUGINS:
        parts.append(f'<h2 id="{plugin["anchor"]}">{html.escape(plugin["name"])}</h2>')
        parts.append(f"<p><em>Settings: {html.escape(plugin['settings'])}.</em></p>")
        parts += [f"<p>{html.escape(sentence)}</p>" for sentence in plugin["about"]]
        parts.append(player(*DRY))
        parts.append(player(*plugin["render"]))
        parts.append(figure(*plugin["panel"]))
        parts += [figure(*plot) for plot in plugin["plots"]]
    parts.append("</body></html>")
    return "\n".join(parts) + "\n"


def linked_files():
    """Every file the page links to, in the order it shows them."""
    files = [DRY[0]]
    for plugin in PLUGINS:
        files += [plugin["render"][0], plugin["panel"][0]] + [plot[0] for plot in plugin["plots"]]
    return files


def main(argv):
    if len(argv) != 1:
        print("usage: demo_page.py OUT_DIR", file=sys.stderr)
        return 2
    target = os.path.join(argv[0], "index.html")
    try:
        with open(target, "w", encoding="utf-8") as file:
            file.write(page())
    except OSError as error:
        print(f"demo_page: error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
