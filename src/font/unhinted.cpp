// Only bytes inside the file are ever read or written, whatever its offsets and counts
// say; the tables keep their places, so nothing else in the file moves.
//
// Why unhinted, and not a time limit on the hinting: FreeType's interpreter cannot be
// stopped from outside but by ending the process, and a font's bytecode may spend a second
// on each glyph it loads within every limit FreeType sets. Without the programs, each
// glyph's instructions are a run of one that does nothing, at most 65,535 of them, and
// FreeType draws the outline as it is. `maxp` still claims instructions: with none claimed
// and no programs, FreeType hints the glyphs with its auto-hinter instead, which turns some
// outlines thinner than a pixel into ink; a font that claims none is auto-hinted as before.
// What it costs the look, DejaVu Sans's label glyphs at 20 px: the same advances (its hdmx
// table keeps them whole pixels), the glyphs a row or two taller with grey edges where the
// hinting snapped them to rows, 107 of their 571 pixels of ink (half covered or more) in
// or out; '#', '2' and '3' differ most.
#include "font/unhinted.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// The bytes of a file, read big-endian as TrueType stores them, and changed in place;
// reading outside them gives 0, writing outside them does nothing.
class Bytes {
   public:
    Bytes(unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    std::uint32_t u16(std::size_t at) const {
        if (!has(at, 2)) return 0;
        return static_cast<std::uint32_t>(data_[at]) << 8 | data_[at + 1];
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }
    void put_u16(std::size_t at, std::uint32_t value) {
        if (!has(at, 2)) return;
        data_[at] = static_cast<unsigned char>(value >> 8);
        data_[at + 1] = static_cast<unsigned char>(value);
    }
    void put_u32(std::size_t at, std::uint32_t value) {
        put_u16(at, value >> 16);
        put_u16(at + 2, value & 0xffff);
    }
    // Zero bytes are SVTCA[y], an instruction that only sets the axis later ones move on.
    void clear(std::size_t at, std::size_t count) {
        if (has(at, count)) std::memset(data_ + at, 0, count);
    }

   private:
    unsigned char* data_;
    std::size_t size_;
};

constexpr std::uint32_t tag(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

constexpr std::size_t record_size = 16;

// The table directory of the face FreeType opens: a collection's first font's.
struct Directory {
    Bytes& bytes;
    std::size_t at;

    std::uint32_t count() const { return bytes.u16(at + 4); }
    std::size_t record(std::uint32_t i) const { return at + 12 + i * record_size; }

    // The record of the table, or 0 if there is none.
    std::size_t find(std::uint32_t name) const {
        for (std::uint32_t i = 0; i < count(); ++i) {
            if (!bytes.has(record(i), record_size)) break;
            if (bytes.u32(record(i)) == name) return record(i);
        }
        return 0;
    }
    // The table's first byte and length, or none if it is not there whole.
    bool table(std::uint32_t name, std::size_t& offset, std::size_t& length) const {
        const std::size_t r = find(name);
        if (r == 0) return false;
        offset = bytes.u32(r + 8);
        length = bytes.u32(r + 12);
        return bytes.has(offset, length);
    }
};

// FreeType takes a table of length 0 for one that is not there, as Windows does.
void drop_table(Directory& d, std::uint32_t name) {
    for (std::uint32_t i = 0; i < d.count(); ++i) {
        if (!d.bytes.has(d.record(i), record_size)) return;
        if (d.bytes.u32(d.record(i)) == name) d.bytes.put_u32(d.record(i) + 12, 0);
    }
}

// maxp's twilight points, storage, function and instruction definitions: the room FreeType
// makes for programs that are no longer there.
void claim_no_hinting(Directory& d) {
    std::size_t at = 0;
    std::size_t length = 0;
    if (!d.table(tag("maxp"), at, length) || length < 32 || d.bytes.u32(at) != 0x00010000) {
        return;
    }
    for (const std::size_t field : {16, 18, 20, 22}) d.bytes.put_u16(at + field, 0);
}

constexpr std::uint32_t args_are_words = 0x0001;
constexpr std::uint32_t has_scale = 0x0008;
constexpr std::uint32_t more_components = 0x0020;
constexpr std::uint32_t has_xy_scale = 0x0040;
constexpr std::uint32_t has_two_by_two = 0x0080;
constexpr std::uint32_t has_instructions = 0x0100;

// A composite's instructions follow its last component, and FreeType reads them from
// there even past the glyph's end: each component's flag for them is cleared instead.
void clear_composite(Bytes& b, std::size_t at, std::size_t end) {
    std::size_t p = at + 10;
    for (;;) {
        if (p + 4 > end) return;
        const std::uint32_t flags = b.u16(p);
        b.put_u16(p, flags & ~has_instructions);
        p += 4 + ((flags & args_are_words) != 0 ? 4 : 2);
        if ((flags & has_scale) != 0) p += 2;
        if ((flags & has_xy_scale) != 0) p += 4;
        if ((flags & has_two_by_two) != 0) p += 8;
        if ((flags & more_components) == 0) return;
    }
}

void clear_simple(Bytes& b, std::size_t at, std::size_t end, std::uint32_t contours) {
    const std::size_t count_at = at + 10 + 2 * static_cast<std::size_t>(contours);
    if (count_at + 2 > end) return;
    const std::size_t count = b.u16(count_at);
    if (count > end - count_at - 2) return;
    b.clear(count_at + 2, count);
}

void clear_glyph_instructions(Directory& d) {
    Bytes& b = d.bytes;
    std::size_t head = 0, head_length = 0, maxp = 0, maxp_length = 0;
    std::size_t loca = 0, loca_length = 0, glyf = 0, glyf_length = 0;
    if (!d.table(tag("head"), head, head_length) || head_length < 54 ||
        !d.table(tag("maxp"), maxp, maxp_length) || maxp_length < 6 ||
        !d.table(tag("loca"), loca, loca_length) || !d.table(tag("glyf"), glyf, glyf_length)) {
        return;
    }
    const bool long_offsets = b.u16(head + 50) != 0;
    const std::size_t glyphs = b.u16(maxp + 4);
    const std::size_t entry = long_offsets ? 4 : 2;
    const auto location = [&](std::size_t i) -> std::size_t {
        return long_offsets ? b.u32(loca + i * 4) : std::size_t{b.u16(loca + i * 2)} * 2;
    };
    for (std::size_t i = 0; i < glyphs && (i + 2) * entry <= loca_length; ++i) {
        const std::size_t start = location(i);
        const std::size_t end = location(i + 1);
        if (start >= end || end > glyf_length || end - start < 10) continue;
        const std::uint32_t contours = b.u16(glyf + start);
        if (contours >= 0x8000) {
            clear_composite(b, glyf + start, glyf + end);
        } else {
            clear_simple(b, glyf + start, glyf + end, contours);
        }
    }
}

}  // namespace

void drop_hinting(unsigned char* data, std::size_t size) {
    Bytes bytes(data, size);
    const std::uint32_t version = bytes.u32(0);
    const std::size_t at = version == tag("ttcf") ? bytes.u32(12) : 0;
    Directory d{bytes, at};
    const std::uint32_t sfnt = bytes.u32(at);
    if (sfnt != 0x00010000 && sfnt != tag("true")) return;
    for (const std::uint32_t name : {tag("fpgm"), tag("prep"), tag("cvt ")}) drop_table(d, name);
    claim_no_hinting(d);
    clear_glyph_instructions(d);
}
