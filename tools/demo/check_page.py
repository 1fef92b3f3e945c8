#!/usr/bin/python3
"""Opens a page of local files in Debian's headless chromium, as a person's
browser would, and checks that every picture loaded and every audio player
knows its sound's length; then writes a screenshot of the whole page:
check_page.py PAGE.html --screenshot PICTURE.png [--seconds S]."""

import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

WIDTH = 1280
# A screenshot taller than this would be a page gone wrong.
TALLEST = 8000
# Virtual time the browser lets pass for the page's files to load; it runs
# faster than real time when nothing is waiting.
LOAD_BUDGET_MS = 20000
TIMEOUT_SECONDS = 120
DURATION_TOLERANCE = 0.05

# The page is loaded unchanged in a frame; this script beside it reads what the
# browser made of every picture and audio element and writes it into the
# harness's own page as JSON, which --dump-dom prints.
HARNESS = """<!DOCTYPE html>
<html><body><pre id="result">pending</pre>
<iframe id="page" src="{url}" width="{width}" height="900"></iframe>
<script>
const frame = document.getElementById("page");
frame.addEventListener("load", async () => {{
  const out = document.getElementById("result");
  try {{
    const doc = frame.contentDocument;
    const result = {{title: doc.title, height: doc.documentElement.scrollHeight, images: [], audio: []}};
    for (const img of doc.images) {{
      if (!img.complete) await new Promise(done => {{ img.onload = img.onerror = done; }});
      result.images.push({{src: img.getAttribute("src"), width: img.naturalWidth}});
    }}
    for (const player of doc.querySelectorAll("audio")) {{
      if (player.readyState < 1 && !player.error)
        await new Promise(done => {{ player.onloadedmetadata = player.onerror = done; player.load(); }});
      result.audio.push({{src: player.getAttribute("src") || (player.querySelector("source") || {{}}).src,
                          duration: player.duration, error: player.error ? player.error.code : null}});
    }}
    out.textContent = JSON.stringify(result);
  }} catch (error) {{
    out.textContent = JSON.stringify({{failure: String(error)}});
  }}
}});
</script></body></html>
"""


class PageProblem(Exception):
    """What is wrong with the page, as a person would see it."""


def find_browser():
    browser = shutil.which("chromium")
    if browser is None:
        raise PageProblem("chromium is not installed (tools/install-deps.sh installs it)")
    return browser


def run_browser(browser, profile, arguments):
    command = [browser, "--headless", "--disable-gpu", "--hide-scrollbars", "--mute-audio",
               "--no-first-run", f"--user-data-dir={profile}"]
    # Chromium refuses to start as root with its sandbox on.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.append("--no-sandbox")
    run = subprocess.run(command + arguments, capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
    if run.returncode != 0:
        raise PageProblem(f"chromium failed ({run.returncode}): {run.stderr.strip()[-500:]}")
    return run.stdout


def inspect(browser, page):
    """What the browser loaded of the page: its height, pictures and audio."""
    with tempfile.TemporaryDirectory() as directory:
        harness = pathlib.Path(directory, "harness.html")
        harness.write_text(HARNESS.format(url=page.as_uri(), width=WIDTH))
        dom = run_browser(browser, pathlib.Path(directory, "profile"),
                          ["--allow-file-access-from-files", f"--virtual-time-budget={LOAD_BUDGET_MS}",
                           "--dump-dom", harness.as_uri()])
    found = re.search(r'<pre id="result">(.*?)</pre>', dom, re.S)
    if found is None or found.group(1) == "pending":
        raise PageProblem(f"{page} did not finish loading in the browser")
    result = json.loads(found.group(1).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">"))
    if "failure" in result:
        raise PageProblem(f"{page} could not be read in the browser: {result['failure']}")
    return result


def problems(result, seconds):
    """Every broken picture and every player without a sound of about `seconds`."""
    found = []
    if not result["images"]:
        found.append("the page shows no pictures")
    if not result["audio"]:
        found.append("the page has no audio players")
    found += [f"picture {image['src']} did not load" for image in result["images"] if image["width"] <= 0]
    for player in result["audio"]:
        if player["error"] is not None or player["duration"] is None:
            found.append(f"audio {player['src']} did not load (media error {player['error']})")
        elif abs(player["duration"] - seconds) > DURATION_TOLERANCE:
            found.append(f"audio {player['src']} lasts {player['duration']:.3f} s instead of {seconds:g} s")
    return found


def screenshot(browser, page, picture, height):
    with tempfile.TemporaryDirectory() as directory:
        run_browser(browser, pathlib.Path(directory, "profile"),
                    [f"--screenshot={picture}", f"--window-size={WIDTH},{min(max(height, 600), TALLEST)}",
                     page.as_uri()])
    if not os.path.isfile(picture) or os.path.getsize(picture) == 0:
        raise PageProblem(f"chromium wrote no screenshot to {picture}")


def check(page_path, picture, seconds):
    page = pathlib.Path(page_path).resolve()
    if not page.is_file():
        raise PageProblem(f"no page at {page}")
    browser = find_browser()
    result = inspect(browser, page)
    found = problems(result, seconds)
    if found:
        raise PageProblem("; ".join(found))
    screenshot(browser, page, os.path.abspath(picture), result["height"])
    return result


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("page")
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("--seconds", type=float, default=5.0, help="every sound's expected length")
    args = parser.parse_args(argv)
    try:
        result = check(args.page, args.screenshot, args.seconds)
    except (PageProblem, OSError, subprocess.TimeoutExpired) as error:
        print(f"check_page: error: {error}", file=sys.stderr)
        return 1
    print(f"check_page: {len(result['images'])} pictures and {len(result['audio'])} audio players loaded")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
