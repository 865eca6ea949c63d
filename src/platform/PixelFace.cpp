/*
 * Turns one bitmap strike into the bytes of a TrueType font. Each glyph index is drawn into an
 * image, and its dark pixels are traced into rectangles. Each rectangle becomes a four-point
 * contour at 64 units per strike pixel. The glyphs must be built first, because the head, hhea,
 * maxp, OS/2 and hmtx tables use the bounds, maxima and advances gathered while writing glyf. cmap
 * and any shaping tables are copied unchanged from the strike, and assemble writes the table
 * directory and pads each table.
 */
#include "PixelFace.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// Font units per strike pixel: coordinates stay whole numbers at every size.
constexpr int kUnitsPerPixel = 64;

// Writes big-endian. u8 keeps only the low byte, so negative values come out as two's complement,
// which the signed TrueType fields read back.
class Writer
{
public:
    QByteArray bytes;
    void u8(int v) { bytes.append(static_cast<char>(v & 0xFF)); }
    void u16(int v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<int>(v >> 16));
        u16(static_cast<int>(v & 0xFFFF));
    }
    void zeros(int n) { bytes.append(n, '\0'); }
    void pad4()
    {
        while (bytes.size() % 4)
            u8(0);
    }
};

struct Rect {
    // x0 is the run's left edge and x1 is the edge just after it; a pixel whose top edge is y
    // spans from y down to y-1.
    int x0, x1, top, bottom; // in pixels, y up from the baseline
};

struct Bounds {
    // The extreme starting values let the first add set all four fields, so an empty set of
    // rectangles leaves them unusable; callers check for that.
    int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
    void add(const Rect& r)
    {
        xMin = std::min(xMin, r.x0);
        xMax = std::max(xMax, r.x1);
        yMin = std::min(yMin, r.bottom);
        yMax = std::max(yMax, r.top);
    }
};

struct Glyph {
    int advance = 0;
    std::vector<Rect> rects;
    Bounds bounds() const
    {
        Bounds b;
        for (const Rect& r : rects)
            b.add(r);
        return b;
    }
};

// The strike's ink as rectangles: runs of set pixels in a row, merged downwards
// while the next row has the same run.
std::vector<Rect> inkOf(const QImage& image, int originX, int baselineY)
{
    std::vector<Rect> done, open;
    for (int row = 0; row < image.height(); ++row) {
        std::vector<Rect> runs;
        // The pixel row at the baseline gets y 0, the row above it gets 1, and so on.
        const int y = baselineY - row; // the pixel's top edge
        for (int x = 0; x < image.width();) {
            // Light pixels are background; a grey level below 128 counts as ink.
            if (qGray(image.pixel(x, row)) >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qGray(image.pixel(x, row)) < 128)
                ++x;
            runs.push_back({start - originX, x - originX, y, y - 1});
        }
        std::vector<Rect> next;
        for (Rect& run : runs) {
            // A run extends an open rectangle only when its x range matches exactly and it starts
            // where that rectangle ends. For example, a one-pixel stem three rows high becomes one
            // Rect with x0 0, x1 1, top y and bottom y-3.
            auto same = std::find_if(open.begin(), open.end(), [&](const Rect& r) {
                return r.x0 == run.x0 && r.x1 == run.x1 && r.bottom == run.top;
            });
            if (same != open.end()) {
                run.top = same->top;
                open.erase(same);
            }
            next.push_back(run);
        }
        // Open rectangles that no run continued in this row are finished.
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

// Every glyph of the strike under its own index, so that the strike's character
// map and its substitutions (such as "..." into one glyph) still hold.
std::vector<Glyph> glyphsOf(const QRawFont& raw, int count, int ascent, int height)
{
    // A margin of a full line height on every side catches ink that overhangs the advance, the
    // ascent or the descent.
    const int margin = height;
    std::vector<Glyph> glyphs;
    for (int index = 0; index < count; ++index) {
        const quint32 id = static_cast<quint32>(index);
        Glyph g;
        g.advance = qRound(raw.advancesForGlyphIndexes(QList<quint32>{id}).value(0).x());
        QImage image(g.advance + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes({id});
            run.setPositions({QPointF(0, 0)});
            QPainter painter(&image);
            painter.setPen(Qt::black);
            painter.drawGlyphRun(QPointF(margin, margin + ascent), run);
        }
        g.rects = inkOf(image, margin, margin + ascent);
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

QByteArray glyfEntry(const Glyph& g)
{
    // An empty glyph yields zero bytes, so its loca offset repeats, which TrueType reads as a
    // glyph without an outline.
    if (g.rects.empty())
        return {};
    const Bounds b = g.bounds();
    const int u = kUnitsPerPixel;
    Writer w;
    w.u16(static_cast<int>(g.rects.size()));
    w.u16(b.xMin * u);
    w.u16(b.yMin * u);
    w.u16(b.xMax * u);
    w.u16(b.yMax * u);
    for (std::size_t i = 0; i < g.rects.size(); ++i)
        w.u16(static_cast<int>(4 * i + 3));
    w.u16(0); // no instructions
    for (std::size_t i = 0; i < 4 * g.rects.size(); ++i)
        w.u8(0x01); // on the curve, coordinates as 16-bit deltas
    // Clockwise, as TrueType wants the outside of a shape.
    std::vector<std::pair<int, int>> points;
    for (const Rect& r : g.rects)
        points.insert(points.end(), {{r.x0, r.top}, {r.x1, r.top}, {r.x1, r.bottom}, {r.x0, r.bottom}});
    int last = 0;
    for (const auto& p : points) {
        // Coordinates are deltas from the previous point, starting at 0. The rectangle {0,2,5,3}
        // gives x deltas 0, 128, 0, -128 and y deltas 320, 0, -128, 0.
        w.u16((p.first - last) * u);
        last = p.first;
    }
    last = 0;
    for (const auto& p : points) {
        w.u16((p.second - last) * u);
        last = p.second;
    }
    return w.bytes;
}

QByteArray nameTable(const QString& family)
{
    QString postScript = family;
    postScript.remove(' ');
    const QList<std::pair<int, QString>> names = {{1, family}, {2, "Regular"}, {4, family}, {6, postScript}};
    Writer w, strings;
    w.u16(0);
    w.u16(static_cast<int>(names.size()));
    // The strings start after the 6-byte header and one 12-byte record per name; each record's
    // offset counts from there.
    w.u16(6 + 12 * static_cast<int>(names.size()));
    for (const auto& [id, text] : names) {
        w.u16(3); // Windows, Unicode BMP, US English
        w.u16(1);
        w.u16(0x409);
        w.u16(id);
        // The length is in bytes of UTF-16, two per QString unit.
        w.u16(2 * static_cast<int>(text.size()));
        w.u16(static_cast<int>(strings.bytes.size()));
        for (QChar c : text)
            strings.u16(c.unicode());
    }
    return w.bytes + strings.bytes;
}

std::uint32_t checksum(const QByteArray& table)
{
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? static_cast<std::uint8_t>(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

QByteArray assemble(const std::map<QByteArray, QByteArray>& tables)
{
    const int count = static_cast<int>(tables.size());
    // power is the largest power of two not above count. With the ten base tables, power is 8 and
    // log is 3, giving 128 and a remainder of 32 in the header.
    int power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Writer w;
    w.u32(0x00010000);
    w.u16(count);
    w.u16(16 * power);
    w.u16(log);
    w.u16(16 * count - 16 * power);
    std::uint32_t offset = 12 + 16 * count;
    // The map orders tags bytewise, the ascending order the directory needs.
    for (const auto& [tag, data] : tables) {
        w.bytes.append(tag);
        w.u32(checksum(data));
        w.u32(offset);
        w.u32(static_cast<std::uint32_t>(data.size()));
        // Offsets round each table up to four bytes, matching the pad4 that follows each table
        // when the data is written below.
        offset += (data.size() + 3) & ~3;
    }
    for (const auto& entry : tables) {
        w.bytes.append(entry.second);
        w.pad4();
    }
    return w.bytes;
}

} // namespace

namespace pixelface {

QByteArray build(const QFont& bitmap, const QString& family)
{
    const QRawFont raw = QRawFont::fromFont(bitmap);
    const QByteArray cmap = raw.fontTable("cmap");
    const QByteArray bitmapMaxp = raw.fontTable("maxp");
    if (!raw.isValid() || cmap.isEmpty() || bitmapMaxp.size() < 6)
        return {};
    // The glyph count is the big-endian 16-bit value at bytes 4 and 5 of the strike's maxp.
    const int numGlyphs = (static_cast<std::uint8_t>(bitmapMaxp[4]) << 8) | static_cast<std::uint8_t>(bitmapMaxp[5]);
    const QFontMetrics metrics(bitmap);
    const std::vector<Glyph> glyphs = glyphsOf(raw, numGlyphs, metrics.ascent(), metrics.height());
    if (glyphs.empty())
        return {};
    const int u = kUnitsPerPixel;
    const int ascent = metrics.ascent() * u;
    const int descent = metrics.descent() * u;

    Writer glyf, loca, hmtx;
    int maxAdvance = 0, maxPoints = 0, maxContours = 0;
    Bounds all;
    // Including the origin keeps the font's bounding box valid even when every glyph is empty.
    all.add({0, 0, 0, 0});
    int advanceSum = 0;
    // loca holds numGlyphs+1 offsets: a leading 0, then the end of each glyph's entry.
    loca.u32(0);
    for (const Glyph& g : glyphs) {
        glyf.bytes.append(glyfEntry(g));
        glyf.pad4();
        loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
        for (const Rect& r : g.rects)
            all.add(r);
        hmtx.u16(g.advance * u);
        // The left side bearing is the ink's left edge, or 0 for an empty glyph.
        hmtx.u16(g.rects.empty() ? 0 : g.bounds().xMin * u);
        maxAdvance = std::max(maxAdvance, g.advance);
        maxPoints = std::max(maxPoints, 4 * static_cast<int>(g.rects.size()));
        maxContours = std::max(maxContours, static_cast<int>(g.rects.size()));
        advanceSum += g.advance;
    }

    Writer head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0); // checksum adjustment: nothing reads it
    head.u32(0x5F0F3CF5);
    head.u16(0x000B); // baseline and left side bearing at 0, whole pixel sizes
    // An em of pixelSize times 64 units makes one strike pixel 64 units. A 13-pixel strike gives
    // 832 units, so the face at 13 pixels draws each pixel exactly one screen pixel wide at 100 %.
    head.u16(bitmap.pixelSize() * u);
    head.zeros(16); // created, modified
    head.u16(all.xMin * u);
    head.u16(all.yMin * u);
    head.u16(all.xMax * u);
    head.u16(all.yMax * u);
    head.u16(0);
    head.u16(8);
    head.u16(2);
    head.u16(1); // 32-bit loca
    head.u16(0);

    Writer hhea;
    hhea.u32(0x00010000);
    hhea.u16(ascent);
    hhea.u16(-descent);
    hhea.u16(metrics.leading() * u);
    hhea.u16(maxAdvance * u);
    hhea.u16(all.xMin * u);
    hhea.u16(0);
    hhea.u16(all.xMax * u);
    hhea.u16(1);
    hhea.u16(0);
    hhea.zeros(10);
    hhea.u16(0);
    // One metric per glyph, matching the two values that hmtx holds for every glyph.
    hhea.u16(numGlyphs);

    Writer maxp;
    maxp.u32(0x00010000);
    maxp.u16(numGlyphs);
    maxp.u16(maxPoints);
    maxp.u16(maxContours);
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2);
    maxp.zeros(16);

    Writer os2;
    os2.u16(1);
    // This is the mean advance over all glyphs, empty ones included, in integer units. Advances
    // summing to 1300 pixels over 200 glyphs give 416.
    os2.u16(advanceSum * u / static_cast<int>(glyphs.size()));
    os2.u16(400);
    os2.u16(5);
    os2.u16(0);
    os2.zeros(16); // sub- and superscripts
    os2.u16(metrics.lineWidth() * u);
    os2.u16(metrics.strikeOutPos() * u);
    os2.u16(0);
    os2.zeros(10); // panose
    os2.u32(1); // Basic Latin
    os2.zeros(12);
    os2.bytes.append("PMBR");
    os2.u16(0x40); // regular
    os2.u16(0x20);
    os2.u16(0xFFFF);
    os2.u16(ascent);
    os2.u16(-descent);
    os2.u16(metrics.leading() * u);
    os2.u16(ascent);
    os2.u16(descent);
    os2.u32(1); // Latin 1
    os2.u32(0);

    Writer post;
    post.u32(0x00030000);
    post.u32(0);
    // Qt measures the underline downwards from the baseline, while TrueType's y runs up, hence the
    // sign.
    post.u16(-metrics.underlinePos() * u);
    post.u16(metrics.lineWidth() * u);
    post.zeros(20);

    std::map<QByteArray, QByteArray> tables = {{"OS/2", os2.bytes},    {"cmap", cmap},         {"glyf", glyf.bytes},
                                               {"head", head.bytes},   {"hhea", hhea.bytes},   {"hmtx", hmtx.bytes},
                                               {"loca", loca.bytes},   {"maxp", maxp.bytes},   {"name", nameTable(family)},
                                               {"post", post.bytes}};
    // The glyph indexes are kept as they were, so the strike's substitution, positioning and
    // kerning tables still apply unchanged.
    for (const char* shaping : {"GDEF", "GSUB", "GPOS", "kern"}) {
        const QByteArray table = raw.fontTable(shaping);
        if (!table.isEmpty())
            tables[shaping] = table;
    }
    return assemble(tables);
}

} // namespace pixelface
