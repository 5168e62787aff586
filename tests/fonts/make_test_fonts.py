#!/usr/bin/env python3
"""Makes, from DejaVu Sans, the fonts the label font check's tests use (made_fonts.h says
what the check finds in each): fonts it must take, one with kerning between label
characters and one whose labels touch every edge of their buttons, and fonts it must
refuse, each broken for the labels in one way and, when it sits on a limit, its neighbour
just inside. Allegro 5.2.8's TrueType add-on, given the refused ones unchecked, crashes,
corrupts its heap, stalls, takes gigabytes or paints blank or garbled labels.

usage: make_test_fonts.py DejaVuSans.ttf NimbusSans-Regular.otf OUT_DIR
"""
import io
import os
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.scaleUpem import scale_upem
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

LABEL_CHARACTERS = "Button #0123456789"


def glyph_name(font, character):
    return font.getBestCmap()[ord(character)]


def outline(*rectangles):
    """A glyph of rectangles, each (left, bottom, right, top) in font units and clockwise
    as an outer contour is, or the other way round when its left lies right of its
    right."""
    pen = TTGlyphPen(None)
    for left, bottom, right, top in rectangles:
        pen.moveTo((left, bottom))
        pen.lineTo((left, top))
        pen.lineTo((right, top))
        pen.lineTo((right, bottom))
        pen.closePath()
    return pen.glyph()


def add_glyph(font, name, glyph, advance):
    font.setGlyphOrder(font.getGlyphOrder() + [name])
    font["glyf"][name] = glyph
    font["hmtx"][name] = (advance, 0)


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


def kern(font, pairs):
    """Adds kerning pairs to the legacy table, the one Allegro reads, making it if need be."""
    if "kern" not in font:
        font["kern"] = newTable("kern")
        font["kern"].version = 0
        subtable = KernTable_format_0()
        subtable.version, subtable.coverage, subtable.kernTable = 0, 1, {}
        font["kern"].kernTables = [subtable]
    table = font["kern"].kernTables[0].kernTable
    for left, right, units in pairs:
        table[(glyph_name(font, left), glyph_name(font, right))] = units


# Box fonts: every label glyph a box of whole pixels with no hinting, ascender 1024 and
# descender -256, so that at size -20 (20 px from ascender to descender) 64 units are
# exactly a pixel and each label's ink is known to the pixel. The line is 20 px high, so a
# label's line starts 15 px below its button's top and its baseline lies 16 px below that.
PX = 64
BASELINE = 31  # rows from the button's top


def box_font(font, advance, boxes):
    """Gives every label character a box `advance` px wide and 12 px tall standing on the
    baseline, and that advance; the space has no box. `boxes` gives some characters
    another box, (left, bottom, right, top) in px from the origin, and another advance
    after it if it has one."""
    for table in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "kern", "GPOS"):
        if table in font:
            del font[table]
    hhea = font["hhea"]
    hhea.ascent, hhea.descent, hhea.lineGap = 16 * PX, -4 * PX, 0
    for character in LABEL_CHARACTERS:
        name = glyph_name(font, character)
        box = boxes.get(character, (0, 0, advance, 12))
        if character == " ":
            font["glyf"][name] = Glyph()
        else:
            font["glyf"][name] = outline(tuple(side * PX for side in box[:4]))
        # FreeType places an outline by its left side bearing, as the file gives it.
        font["hmtx"][name] = ((box[4] if len(box) > 4 else advance) * PX, box[0] * PX)


def edges(past=None):
    """A 'B' of 60 px and 30 px for every other character, so that each stair's "Button
    #<n>" is 300 px wide and, centred, reaches from its button's left edge to its right; a
    '#' from the button's top row to its bottom row. `past` moves one of those edges a
    pixel out."""
    b = (-1 if past == "left" else 0, 0, 60, 12, 60)
    zero = (0, 0, 31, 12) if past == "right" else (0, 0, 30, 12)
    top = BASELINE + (1 if past == "top" else 0)
    bottom = BASELINE - 50 - (1 if past == "bottom" else 0)
    return lambda font: box_font(font, 30, {"B": b, "0": zero, "#": (0, bottom, 30, top)})


def kerned_edges(font):
    """29 px a character, a 'B' of 58 px that starts a pixel left of its origin, and 9 px of
    kerning between the 't's, so that each stair's "Button #<n>" is 299 px wide: centred on
    the text's width halved in whole pixels, as Allegro centres it, the label reaches from
    its button's left edge to its right. Halved in fractions it leaves the button; laid out
    without the kerning it reaches neither edge."""
    box_font(font, 29, {"B": (-1, 0, 58, 12, 58)})
    kern(font, (("t", "t", 9 * PX),))


def wide_ten(pixels):
    """Stair labels 300 px wide, and kerning between the '1' and the '0', a pair only "Button
    #10" has, which makes it 330 + `pixels` px wide: at 470 it reaches from its own
    button's left edge to its right, the window's, far wider than a stair."""
    def damage(font):
        box_font(font, 30, {"B": (0, 0, 60, 12, 60)})
        kern(font, (("1", "0", pixels * PX),))
    return damage


def kerned_into_b(pixels):
    """A 'B' of 60 px, 30 px for every other character, and the 'u' kerned `pixels` px into
    the 'B': up to 15 px the middle of neither lies in the other's box."""
    def damage(font):
        box_font(font, 30, {"B": (0, 0, 60, 12, 60)})
        kern(font, (("B", "u", -pixels * PX),))
    return damage


def page(width, height):
    """Small glyphs, so that the first one cached sets up a glyph page of the smallest
    size, 256 px, and a '#' of `width` x `height` px."""
    below = (height - 12) // 2
    return lambda font: box_font(font, 11,
                                 {"#": (0, -below, width, height - below, max(width, 11))})


def kerned(font):
    # DejaVu Sans has no kerning between label characters; this has some both ways, which
    # moves every label by several pixels.
    kern(font, (("B", "u", 500), ("u", "t", -150), ("t", "t", 600), ("o", "n", 400),
                ("#", "1", 250), ("1", "0", -200)))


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


def no_em(font):
    # Ascender and descender so far apart for the em that 20 px of them leave the em less
    # than a pixel.
    scale_upem(font, 16)
    font["hhea"].ascent = 30000
    font["hhea"].descent = -30000


def empty_glyphs(font):
    for character in LABEL_CHARACTERS:
        if character != " ":
            font["glyf"][glyph_name(font, character)] = Glyph()


def hairline(font):
    # A 'B' one unit wide: a sliver of a pixel.
    font["glyf"][glyph_name(font, "B")] = outline((200, 0, 201, 1500))


def flat(font):
    # A 'B' one unit tall.
    font["glyf"][glyph_name(font, "B")] = outline((200, 0, 1200, 1))


def cancelled(font):
    # A box and the same box reversed one unit to the right: they cancel out, but for
    # slivers of a unit at either side.
    font["glyf"][glyph_name(font, "B")] = outline((200, 0, 1200, 1500), (1201, 0, 201, 1500))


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


def backwards_kerning(font):
    # The reported pair: 'u' pulled 30,000 units back under "B", so every label reads
    # "utton #0 ... B".
    kern(font, (("B", "u", -30000),))


def reversed_labels(font):
    # Every pair kerned back by both advances, so that each character lands left of the one
    # before: "0#nottuB".
    pairs = set()
    for n in range(11):
        text = f"Button #{n}"
        pairs.update(zip(text, text[1:]))
    advance = lambda c: font["hmtx"][glyph_name(font, c)][0]
    kern(font, ((a, b, -(advance(a) + advance(b))) for a, b in pairs))


def zero_advances(font):
    # Every label character drawn on the same spot: one blot.
    for character in LABEL_CHARACTERS:
        name = glyph_name(font, character)
        font["hmtx"][name] = (0, font["hmtx"][name][1])


def reference(name):
    component = GlyphComponent()
    component.glyphName = name
    component.x = component.y = 0
    component.flags = 0
    return component


def composite(components):
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = components
    glyph.xMin = glyph.yMin = glyph.xMax = glyph.yMax = 0
    return glyph


def composite_bomb(font):
    # The reported tree: the real 'B' and four levels of 100 references each under it,
    # ending in an empty glyph. FreeType loads it for minutes.
    name = glyph_name(font, "B")
    advance = font["hmtx"][name][0]
    add_glyph(font, "B.outline", font["glyf"][name], advance)
    add_glyph(font, "level4", Glyph(), 0)
    for level in (3, 2, 1):
        below = [reference(f"level{level + 1}") for _ in range(100)]
        add_glyph(font, f"level{level}", composite(below), 0)
    font["glyf"][name] = composite([reference("B.outline"), reference("level1")])
    maxp = font["maxp"]
    maxp.maxComponentDepth, maxp.maxComponentElements = 5, 100


def composite_loop(font):
    # A 'B' made of the outline of 'B' and of 'B' itself.
    name = glyph_name(font, "B")
    add_glyph(font, "B.outline", font["glyf"][name], font["hmtx"][name][0])
    font["glyf"][name] = composite([reference("B.outline"), reference(name)])


def composite_tree(*counts):
    """A 'B' made of the outline of 'B' and of one composite for each of `counts`, of that
    many references to an empty glyph: the tree holds 1 + len(counts) + sum(counts)
    references, and no glyph in it more than its largest count."""
    def damage(font):
        name = glyph_name(font, "B")
        add_glyph(font, "B.outline", font["glyf"][name], font["hmtx"][name][0])
        add_glyph(font, "empty", Glyph(), 0)
        parts = [reference("B.outline")]
        for i, count in enumerate(counts):
            add_glyph(font, f"part{i}", composite([reference("empty") for _ in range(count)]), 0)
            parts.append(reference(f"part{i}"))
        font["glyf"][name] = composite(parts)
    return damage


def endless_hinting(font):
    # The instructions run when the font is set to a size jump back to their start for
    # ever. (A glyph's own may fail as they like: FreeType then draws it unhinted.)
    font["prep"].program = ttProgram.Program()
    font["prep"].program.fromBytecode(b"\xb8\xff\xfd\x1c")  # PUSHW -3, JMPR


def slow_function(font):
    """Adds to the font program a function that shifts the whole twilight zone, made as
    large as a font may make it, 200 times, and returns its number: each call moves
    13 million points, in 250 opcodes."""
    number = font["maxp"].maxFunctionDefs
    font["maxp"].maxFunctionDefs = number + 1
    font["maxp"].maxTwilightPoints = 65535
    font["maxp"].maxStackElements = max(font["maxp"].maxStackElements, 64)
    # FreeType allows twice as many twilight points as maxPoints and the CVT together.
    font["cvt "].values.extend([0] * (32768 - len(font["cvt "].values)))
    shifts = (b"\xb7" + bytes(8) + b"\x36" * 8) * 25  # PUSHB[7]: 8 zeros, SHZ[0] x 8
    # PUSHB 0, SZPS: the twilight zone shifted, by its own first point.
    body = b"\xb0\x00\x16" + shifts
    definition = bytes((0xb8, number >> 8, number & 0xff, 0x2c)) + body + b"\x2d"
    font["fpgm"].program.fromBytecode(font["fpgm"].program.getBytecode() + definition)
    return number


def loop_call(number, count):
    """Instructions that call function `number` `count` times."""
    program = ttProgram.Program()
    program.fromBytecode(bytes((0xb9, count >> 8, count & 0xff, number >> 8, number & 0xff,
                                0x2a)))  # PUSHW[1] count number, LOOPCALL
    return program


def slow_hinting(components):
    """A 'B' made of its outline and `components` references to a small box whose
    instructions call the slow function 100 times, as often as FreeType lets a glyph of
    four points loop: two seconds each, the whole 'B' drawn unhinted in the end."""
    def damage(font):
        number = slow_function(font)
        name = glyph_name(font, "B")
        add_glyph(font, "B.outline", font["glyf"][name], font["hmtx"][name][0])
        # Inside the stem of the 'B', so that it changes none of its pixels.
        box = outline((250, 100, 350, 1300))
        box.program = loop_call(number, 100)
        add_glyph(font, "slow", box, 0)
        font["glyf"][name] = composite([reference("B.outline")] +
                                       [reference("slow") for _ in range(components)])
    return damage


def slow_prep(font):
    # Every size set runs the slow function as often as FreeType lets the CVT program loop
    # here, 1,500 times: over a minute, and then the font is hinted as it should be.
    number = slow_function(font)
    font["prep"].program.fromBytecode(font["prep"].program.getBytecode() +
                                      loop_call(number, 1500).getBytecode())


def huge_cvt(font):
    # 16.4 million control values, just under 32 MiB: FreeType holds them, and two scaled
    # copies, for as long as the font is open.
    font["cvt "].values.extend([0] * (16_400_000 - len(font["cvt "].values)))


def zero_ppem(font):
    # The reported six bytes: lines 65,535 units apart, so that 20 px of them leave the em
    # no pixel. FreeType's CFF driver takes that size, and then loads glyphs unscaled and
    # unrendered.
    hhea = font["hhea"]
    hhea.ascent, hhea.descent, hhea.lineGap = 32767, -32768, -32768


# Fonts saved as they are made, with no bounds or maxp worked out again: the composites
# would take fontTools as long as FreeType, and some 16-bit coordinates reach where hhea's
# extremes would overflow.
KEEP_AS_MADE = {"short-overflow.ttf", "copy-overflow.ttf", "composite-bomb.ttf",
                "composite-loop.ttf"}

FONTS = {
    "kerned.ttf": kerned,
    "edges.ttf": edges(),
    "past-left.ttf": edges("left"),
    "past-top.ttf": edges("top"),
    "past-right.ttf": edges("right"),
    "past-bottom.ttf": edges("bottom"),
    "kerned-edges.ttf": kerned_edges,
    "ten-fills-window.ttf": wide_ten(470),
    "ten-past-window.ttf": wide_ten(471),
    "page-252-wide.ttf": page(252, 12),
    "page-253-wide.ttf": page(253, 12),
    "page-252-tall.ttf": page(10, 252),
    "page-253-tall.ttf": page(10, 253),
    "wide-glyph.ttf": wide_glyph,
    "wide-label.ttf": wide_label,
    "short-overflow.ttf": short_overflow,
    "copy-overflow.ttf": copy_overflow,
    "beyond-pages.ttf": beyond_pages,
    "no-em.ttf": no_em,
    "empty-glyphs.ttf": empty_glyphs,
    "hairline.ttf": hairline,
    "flat.ttf": flat,
    "cancelled.ttf": cancelled,
    "bitmap-only.ttf": bitmap_only,
    "no-line-height.ttf": no_line_height,
    "missing-digit.ttf": missing_digit,
    "backwards-kerning.ttf": backwards_kerning,
    "reversed-labels.ttf": reversed_labels,
    "zero-advances.ttf": zero_advances,
    "tightly-kerned.ttf": kerned_into_b(15),
    "slightly-disordered.ttf": kerned_into_b(16),
    "composite-bomb.ttf": composite_bomb,
    "composite-loop.ttf": composite_loop,
    "composite-64.ttf": composite_tree(62),
    "composite-65.ttf": composite_tree(63),
    "composite-sum.ttf": composite_tree(40, 40),
    "endless-hinting.ttf": endless_hinting,
    "slow-hinting-8.ttf": slow_hinting(8),
    "slow-hinting-63.ttf": slow_hinting(63),
    "slow-prep.ttf": slow_prep,
    "huge-cvt.ttf": huge_cvt,
}

# Made from the CFF (OpenType) font.
CFF_FONTS = {
    "zero-ppem.otf": zero_ppem,
}


def label_subset(source):
    """DejaVu Sans cut down to the label characters, hints and kerning kept: the labels
    are drawn from it as from the whole font, and fonts made from it are made in a
    moment."""
    options = subset.Options()
    options.legacy_kern = True
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=LABEL_CHARACTERS)
    subsetter.subset(font)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    source, cff_source, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    for base, fonts in ((source, FONTS), (cff_source, CFF_FONTS)):
        labels = label_subset(base)
        for file, damage in fonts.items():
            font = TTFont(io.BytesIO(labels), recalcBBoxes=file not in KEEP_AS_MADE)
            damage(font)
            font.save(os.path.join(out_dir, file))
    labels = label_subset(source)
    # DejaVu Sans compressed, as a web page would take it.
    font = TTFont(io.BytesIO(labels))
    font.flavor = "woff"
    font.save(os.path.join(out_dir, "compressed.woff"))


if __name__ == "__main__":
    main()
