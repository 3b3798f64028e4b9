#!/usr/bin/python3
"""Writes the editor's nine SVG files into plugin/resources/.

    /usr/bin/python3 plugin/resources/artwork/make_artwork.py [--fonts DIR] [--debug DIR]

The fonts (TitilliumWeb-Regular.ttf for labels, Oxanium-Medium.ttf for titles) are read
from DIR, by default .deps/fonts of the source tree; they are not part of the output,
which holds the lettering as outlines. --debug also writes background-debug.svg with the
layout's rectangles outlined.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import background  # noqa: E402
import parts  # noqa: E402
from lettering import Font  # noqa: E402

RESOURCES = os.path.dirname(HERE)
ROOT = os.path.dirname(os.path.dirname(RESOURCES))

FILES = {
    "background.svg": None,
    "jc77-knob.svg": parts.jc77_knob,
    "preamp-knob.svg": parts.preamp_knob,
    "ts9-knob.svg": parts.ts9_knob,
    "ts9-button.svg": parts.ts9_button,
    "ts9-button-off.svg": parts.ts9_button_off,
    "ts9-led.svg": parts.ts9_led,
    "sync-button-on.svg": lambda: parts.sync_button(True),
    "sync-button-off.svg": lambda: parts.sync_button(False),
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--fonts", default=os.path.join(ROOT, ".deps", "fonts"))
    ap.add_argument("--out", default=RESOURCES)
    ap.add_argument("--debug", help="folder for background-debug.svg")
    args = ap.parse_args()

    fonts = {"label": Font(os.path.join(args.fonts, "TitilliumWeb-Regular.ttf")),
             "title": Font(os.path.join(args.fonts, "Oxanium-Medium.ttf"))}
    for name, make in FILES.items():
        doc = background.Background(fonts).build() if make is None else make()
        text = doc.text()
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        if make is None and args.debug:
            os.makedirs(args.debug, exist_ok=True)
            with open(os.path.join(args.debug, "background-debug.svg"), "w", encoding="utf-8") as f:
                f.write(background.debug_overlay(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
