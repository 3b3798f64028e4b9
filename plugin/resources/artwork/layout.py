"""The editor's control rectangles (left, top, right, bottom) in its 800 x 400 space.

The artwork is drawn around these: knob shadows and scales, caption windows, the
meter's well, labels beside or under each control.
"""

EDITOR = (0, 0, 800, 400)

TS9_DRIVE = (21, 36, 66, 81)
TS9_LEVEL = (127, 36, 172, 81)
TS9_TONE = (73, 92, 118, 137)
TS9_LED = (88, 18, 104, 34)
TS9_FOOTSWITCH = (32, 231, 160, 313)

AMP_DISTORTION = (231, 41, 295, 105)
AMP_VOLUME = (346, 41, 410, 105)
AMP_REVERB = (463, 41, 527, 105)
AMP_BASS = (231, 141, 295, 205)
AMP_MIDDLE = (346, 141, 410, 205)
AMP_TREBLE = (463, 141, 527, 205)
AMP_HIGH_TREBLE = (231, 242, 295, 306)

MIXER_GAIN = (600, 40, 652, 92)
MIXER_GAIN_CAPTION = (671, 54, 719, 76)
METER = (738, 37, 767, 88)

DELAY_SYNC = (731, 130, 749, 148)
DELAY_LEFT_CAPTION = (629, 156, 677, 178)
DELAY_RIGHT_CAPTION = (629, 185, 677, 207)
DELAY_FEEDBACK_CAPTION = (731, 156, 779, 178)
DELAY_AMOUNT_CAPTION = (731, 185, 779, 207)
ROOM_SIZE_CAPTION = (629, 272, 677, 294)
REVERB_AMOUNT_CAPTION = (731, 272, 779, 294)

ABOUT_AREA = (0, 338, 219, 396)
LINK_AREA = (225, 347, 296, 392)
LOAD_BUTTON = (600, 348, 680, 388)
SAVE_BUTTON = (692, 348, 772, 388)
RESIZER = (780, 380, 800, 400)

# Name shown in the about area; the version follows the plug-in's configuration.
PRODUCT_NAME = "KGravelstomp"
VERSION = "1.0.2"
MAKER = "Korvel"

ALL = {name: value for name, value in globals().items()
       if isinstance(value, tuple) and len(value) == 4 and name != "EDITOR"}


def centre(r):
    return ((r[0] + r[2]) / 2, (r[1] + r[3]) / 2)


def width(r):
    return r[2] - r[0]


def height(r):
    return r[3] - r[1]
