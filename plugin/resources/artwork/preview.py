#!/usr/bin/python3
"""Composes an approximate picture of the editor from the artwork, for a person to look
at while drawing: knobs turned to given values, captions with sample values, the LED,
the meter and the LOAD/SAVE buttons roughly as the controls draw them.

    /usr/bin/python3 plugin/resources/artwork/preview.py OUT.svg [--pedal-off] [--sync-off] [--knobs V]
    /usr/bin/python3 plugin/resources/artwork/preview.py OUT.svg --parts   (the control images, enlarged)
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout as L  # noqa: E402
from lettering import Font, contours_to_path  # noqa: E402

RES = os.path.dirname(HERE)
ROOT = os.path.dirname(os.path.dirname(RES))


def embed(name, rect, prefix, angle=0.0):
    text = open(os.path.join(RES, name), encoding="utf-8").read()
    w, h = (float(v) for v in re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', text).groups())
    inner = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    inner = inner.replace('id="', f'id="{prefix}').replace("url(#", f"url(#{prefix}")
    cx, cy = L.centre(rect)
    s = min(L.width(rect) / w, L.height(rect) / h)
    return (f'<g transform="translate({cx} {cy}) rotate({angle}) scale({s}) translate({-w / 2} {-h / 2})">'
            f"{inner}</g>")


def parts_sheet():
    """Every control image at twice its size, knobs at both ends of their travel too."""
    items = [("ts9-knob.svg", 45, (0, -135, 135)), ("jc77-knob.svg", 64, (0, -135, 135)),
             ("preamp-knob.svg", 52, (0, -135, 135)), ("ts9-led.svg", 16, (0,)),
             ("sync-button-off.svg", 18, (0,)), ("sync-button-on.svg", 18, (0,))]
    out, y = [], 10
    for i, (name, size, angles) in enumerate(items):
        for j, a in enumerate(angles):
            x = 10 + j * (2 * size + 10)
            out.append(embed(name, (x, y, x + 2 * size, y + 2 * size), f"p{i}_{j}", a))
        y += 2 * size + 10
    for j, name in enumerate(("ts9-button.svg", "ts9-button-off.svg")):
        out.append(embed(name, (450, 10 + j * 180, 706, 174 + j * 180), f"f{j}"))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="720" height="{y}" viewBox="0 0 720 {y}">\n'
            f'<rect width="720" height="{y}" fill="#4fab55"/>\n' + "\n".join(out) + "\n</svg>\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--pedal-off", action="store_true")
    ap.add_argument("--sync-off", action="store_true")
    ap.add_argument("--knobs", type=float, default=0.5, help="normalised value of every knob")
    ap.add_argument("--parts", action="store_true", help="draw the control images instead")
    args = ap.parse_args()
    if args.parts:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(parts_sheet())
        return
    font = Font(os.path.join(ROOT, ".deps", "fonts", "TitilliumWeb-Regular.ttf"))

    angle = -135 + 270 * args.knobs
    parts = [embed("background.svg", L.EDITOR, "bg")]
    knobs = [("ts9-knob.svg", r) for r in (L.TS9_DRIVE, L.TS9_LEVEL, L.TS9_TONE)]
    knobs += [("jc77-knob.svg", r) for r in (L.AMP_DISTORTION, L.AMP_VOLUME, L.AMP_REVERB, L.AMP_BASS,
                                              L.AMP_MIDDLE, L.AMP_TREBLE, L.AMP_HIGH_TREBLE)]
    knobs += [("preamp-knob.svg", L.MIXER_GAIN)]
    for i, (name, rect) in enumerate(knobs):
        parts.append(embed(name, rect, f"k{i}", angle))
    if not args.pedal_off:
        parts.append(embed("ts9-led.svg", L.TS9_LED, "led"))
    parts.append(embed("ts9-button-off.svg" if args.pedal_off else "ts9-button.svg", L.TS9_FOOTSWITCH, "fs"))
    parts.append(embed("sync-button-off.svg" if args.sync_off else "sync-button-on.svg", L.DELAY_SYNC, "sy"))

    def centred(text, rect, size, colour):
        base = L.centre(rect)[1] + font.cap_height * size / 2
        return f'<path d="{contours_to_path(font.contours(text, size, L.centre(rect)[0], base, "centre"))}" ' \
               f'fill="{colour}"/>'

    captions = [(L.MIXER_GAIN_CAPTION, "0.0 "), (L.DELAY_FEEDBACK_CAPTION, "30 %"),
                (L.DELAY_AMOUNT_CAPTION, "0 %"), (L.ROOM_SIZE_CAPTION, "5.0 "), (L.REVERB_AMOUNT_CAPTION, "0 %")]
    captions += ([(L.DELAY_LEFT_CAPTION, "250 "), (L.DELAY_RIGHT_CAPTION, "250 ")] if args.sync_off
                 else [(L.DELAY_LEFT_CAPTION, "1/8 "), (L.DELAY_RIGHT_CAPTION, "1/8. ")])
    parts += [centred(t, r, 18, "#000000") for r, t in captions]
    # The meter at about -9 dB: zones, then the cover above the level.
    x0, y0, x1, y1 = L.METER
    h = y1 - y0
    parts.append(f'<rect x="{x0}" y="{y0 + h / 2}" width="{x1 - x0}" height="{h / 2}" fill="#14c814"/>')
    parts.append(f'<rect x="{x0}" y="{y0 + h / 4}" width="{x1 - x0}" height="{h / 4}" fill="#c8c814"/>')
    parts.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{h / 4}" fill="#c81414"/>')
    parts.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{h * 9 / 24}" fill="#000000" '
                 f'fill-opacity="0.9"/>')
    for rect, word in ((L.LOAD_BUTTON, "LOAD"), (L.SAVE_BUTTON, "SAVE")):
        parts.append(f'<rect x="{rect[0] + 1}" y="{rect[1] + 1}" width="{L.width(rect) - 2}" '
                     f'height="{L.height(rect) - 2}" rx="4" fill="none" stroke="#5d5d5d" stroke-width="2"/>')
        parts.append(centred(word, rect, 18, "#5d5d5d"))
    parts.append('<path d="M780 400L800 380L800 400Z" fill="#ffcd43" fill-opacity="0.5"/>')
    with open(args.out, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400" viewBox="0 0 800 400">\n')
        f.write("\n".join(parts) + "\n</svg>\n")


if __name__ == "__main__":
    main()
