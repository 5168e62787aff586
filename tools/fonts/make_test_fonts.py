#!/usr/bin/env python3
"""Makes, from DejaVu Sans, the fonts the label font check's tests use: one with kerning
between label characters, which the check must take, and the hostile ones it must refuse,
each opened by FreeType and broken for the labels in one way. Allegro 5.2.8's TrueType
add-on, given those unchecked, crashes, corrupts its heap, stalls or paints blank or
misleading labels.

usage: make_test_fonts.py DejaVuSans.ttf OUT_DIR
"""
import io
import os
import sys

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem
from fontTools.ttLib.tables._g_l_y_f import Glyph

LABEL_CHARACTERS = "Button #0123456789"


def glyph_name(font, character):
    return font.getBestCmap()[ord(character)]


def widen(font, character, units):
    """Stretches the glyph to `units` wide from its left edge, its advance with it."""
    name = glyph_name(font, character)
    glyph = font["glyf"][name]
    coordinates = glyph.coordinates
    left = min(x for x, _ in coordinates)
    right = max(x for x, _ in coordinates)
    for i, (x, y) in enumerate(coordinates):
        coordinates[i] = (round(left + (x - left) * units / (right - left)), y)
    glyph.recalcBounds(font["glyf"])
    advance, _ = font["hmtx"][name]
    font["hmtx"][name] = (glyph.xMax + advance - right, glyph.xMin)


def replace_with_bar(font, character, units):
    """Makes the glyph a bar `units` wide, centred on its origin, as tall as a digit. Its
    edges stop at the origin on the way, as the file stores a point as a 16-bit step from
    the point before."""
    name = glyph_name(font, character)
    glyf = font["glyf"]
    height = glyf[glyph_name(font, "1")].yMax
    left = -(units // 2)
    right = left + units
    pen = TTGlyphPen(None)
    pen.moveTo((left, 0))
    pen.lineTo((left, height))
    pen.lineTo((0, height))
    pen.lineTo((right, height))
    pen.lineTo((right, 0))
    pen.lineTo((0, 0))
    pen.closePath()
    bar = pen.glyph()
    bar.recalcBounds(glyf)
    glyf[name] = bar
    font["hmtx"][name] = (right + 1, left)


def kerned(font):
    # DejaVu Sans has no kerning between label characters; this has some, both ways.
    pairs = font["kern"].kernTables[0].kernTable
    for left, right, units in (("B", "u", -300), ("#", "1", 250), ("1", "0", -200)):
        pairs[(glyph_name(font, left), glyph_name(font, right))] = units


def wide_glyph(font):
    # The reported file: its 'u' 31,000 units wide, 258 px at size -20, wider than the
    # 256 px glyph page a narrower 'B' has set up.
    widen(font, "u", 31000)


def wide_label(font):
    # Every glyph fits a glyph page, but the '#' is so wide that a label spills over the
    # buttons beside its own.
    widen(font, "#", 28000)


def short_overflow(font):
    # 16 units to the em make a unit a pixel at size -20, so a glyph can be as wide as the
    # 16-bit coordinates reach; this '0' is about 40,000 px wide.
    scale_upem(font, 16)
    replace_with_bar(font, "0", 37647)


def copy_overflow(font):
    # A '0' of 65,531 px: a few pixels short of what a 16-bit glyph width can hold.
    scale_upem(font, 16)
    replace_with_bar(font, "0", 61675)


def beyond_pages(font):
    # The reported one-field change: every glyph scaled up past any glyph page.
    font["hhea"].ascent = 1
    font["hhea"].descent = 0


def empty_glyphs(font):
    for character in LABEL_CHARACTERS:
        if character != " ":
            font["glyf"][glyph_name(font, character)] = Glyph()


def bitmap_only(font):
    # No outlines, only one strike of 20 px bitmaps: a box for each label character.
    for table in ("glyf", "loca", "fpgm", "prep", "cvt ", "gasp"):
        del font[table]
    order = font.getGlyphOrder()
    ids = sorted({order.index(glyph_name(font, c)) for c in LABEL_CHARACTERS})
    glyphs = "".join(
        f'<cbdt_bitmap_format_1 name="{order[i]}"><SmallGlyphMetrics>'
        '<height value="8"/><width value="8"/><BearingX value="0"/><BearingY value="8"/>'
        '<Advance value="9"/></SmallGlyphMetrics>'
        "<rawimagedata>ff 81 81 81 81 81 81 ff</rawimagedata></cbdt_bitmap_format_1>"
        for i in ids)
    locations = "".join(
        f'<eblc_index_sub_table_1 imageFormat="1" firstGlyphIndex="{i}" '
        f'lastGlyphIndex="{i}"><glyphLoc id="{i}" name="{order[i]}"/>'
        "</eblc_index_sub_table_1>"
        for i in ids)
    line = "".join(
        f'<{field} value="{value}"/>'
        for field, value in (("ascender", 16), ("descender", -4), ("widthMax", 9),
                             ("caretSlopeNumerator", 0), ("caretSlopeDenominator", 0),
                             ("caretOffset", 0), ("minOriginSB", 0), ("minAdvanceSB", 0),
                             ("maxBeforeBL", 0), ("minAfterBL", 0), ("pad1", 0), ("pad2", 0)))
    font.importXML(io.StringIO(
        '<?xml version="1.0" encoding="UTF-8"?><ttFont>'
        f'<EBDT><header version="2.0"/><strikedata index="0">{glyphs}</strikedata></EBDT>'
        '<EBLC><header version="2.0"/><strike index="0"><bitmapSizeTable>'
        f'<sbitLineMetrics direction="hori">{line}</sbitLineMetrics>'
        f'<sbitLineMetrics direction="vert">{line}</sbitLineMetrics>'
        f'<colorRef value="0"/><startGlyphIndex value="{ids[0]}"/>'
        f'<endGlyphIndex value="{ids[-1]}"/><ppemX value="20"/><ppemY value="20"/>'
        '<bitDepth value="1"/><flags value="1"/></bitmapSizeTable>'
        f"{locations}</strike></EBLC></ttFont>"))


def no_line_height(font):
    hhea = font["hhea"]
    hhea.lineGap = hhea.descent - hhea.ascent


def missing_digit(font):
    for table in font["cmap"].tables:
        table.cmap.pop(ord("7"), None)


# Fonts that keep hhea's extremes as they were: a glyph's 16-bit coordinates may reach
# where those would overflow.
KEEP_BOUNDS = {"short-overflow.ttf", "copy-overflow.ttf"}

FONTS = {
    "kerned.ttf": kerned,
    "wide-glyph.ttf": wide_glyph,
    "wide-label.ttf": wide_label,
    "short-overflow.ttf": short_overflow,
    "copy-overflow.ttf": copy_overflow,
    "beyond-pages.ttf": beyond_pages,
    "empty-glyphs.ttf": empty_glyphs,
    "bitmap-only.ttf": bitmap_only,
    "no-line-height.ttf": no_line_height,
    "missing-digit.ttf": missing_digit,
}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    source, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    for file, damage in FONTS.items():
        font = TTFont(source, recalcBBoxes=file not in KEEP_BOUNDS)
        damage(font)
        font.save(os.path.join(out_dir, file))


if __name__ == "__main__":
    main()
