#include "platform/gdiplus/gp_glyph_text.h"

#include "platform/gdiplus/gp_bidi.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_text.h"
#include "platform/gdiplus/gp_text_carriers.h"
#include "platform/gdiplus/gp_thread_caches.h"

#include <QFont>
#include <QFontDatabase>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// Large enough that outlines come in the face's own units for common faces.
constexpr int PdfTextProbeSize = 1000;
// Characters whose maps share their linear part within this fraction go into one glyph run:
// at 300 dpi and a 10 mm em that moves no point by a fortieth of a pixel.
constexpr qreal PdfRunLinearTolerance = 2e-4;
// Glyphs of a run whose baselines differ by less than this (units of the probe size, a
// thousandth of an em each) share the baseline.
constexpr qreal PdfRunBaselineTolerance = 0.5;

// The name a PDF gives the face: its PostScript name (name 6 of its naming table), without
// blanks and underscores, which the writer may put for them.
QByteArray PostscriptNameKey(QByteArrayView name)
{
    QByteArray key;
    for (const char c : name)
        if (c != ' ' && c != '_')
            key += c;
    return key;
}

QByteArray PostscriptNameOf(const QRawFont& raw)
{
    const QByteArray table = raw.fontTable("name");
    const quint32 count = BigEndian(table, 2, 2), strings = BigEndian(table, 4, 2);
    QByteArray mac;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        if (BigEndian(table, record + 6, 2) != 6)
            continue;
        const quint32 platform = BigEndian(table, record, 2), length = BigEndian(table, record + 8, 2);
        const qsizetype at = qsizetype(strings) + BigEndian(table, record + 10, 2);
        if (at + length > table.size())
            continue;
        if (platform == 3) {
            QString name;
            for (quint32 k = 0; k + 1 < length; k += 2)
                name += QChar(char16_t(BigEndian(table, at + k, 2)));
            return PostscriptNameKey(name.toLatin1());
        }
        if (platform == 1 && mac.isEmpty())
            mac = PostscriptNameKey(table.sliced(at, length));
    }
    return mac;
}

// The registry of TPdfFaceTexts, shared by every thread that writes a PDF, and the texts each
// glyph of a face went into a PDF for: by the face's PostScript name and glyph, the text of the
// face itself (none where it is free) and of its twins 1, 2, ... (see FaceCarrying).
struct TPdfTextRegistry {
    std::mutex Lock;
    std::map<QByteArray, TPdfFaceTexts> Faces;
    std::map<QByteArray, std::unordered_map<quint32, std::vector<QString>>> Taken;
};

TPdfTextRegistry& PdfTextRegistry()
{
    static TPdfTextRegistry registry;
    return registry;
}

// As the drawing layer loads its faces, so that both find the same file.
QFont PdfTextFont(const TGPGlyphLetters& face, int pixelSize)
{
    QFont font(face.Family);
    font.setPixelSize(pixelSize);
    font.setBold(face.Bold);
    font.setItalic(face.Italic);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct TPdfFaceGlyphs;

// A glyph of the face as the fit needs it: its outline and the widest triangle of points of
// its first figure, both found once.
struct TPdfGlyph {
    quint32 Index = 0; // 0: the face has no glyph for the character
    QPainterPath Outline; // font units, baseline origin, y down; no empty figures
    int FirstFigureLength = 0;
    int A = -1, B = -1, C = -1;
    qreal Advance = 0; // font units
    QString Text; // the character it was looked up for
    char32_t Char = 0; // its first code point
    // Its fit onto the outline a layout's font gives its character at the origin, by that
    // font's key (TGPGlyphLetters::LetterFont); none where it does not fit.
    mutable std::vector<std::pair<QByteArray, std::optional<QTransform>>> FitsToLetters;
    // The face it goes into a PDF from for its own text (FaceCarrying), once asked.
    mutable TPdfFaceGlyphs* Carrier = nullptr;
};

// A face at the probe size with the glyphs looked up so far. It holds a QRawFont, so it is
// the calling thread's own (see gp_thread_caches.h).
struct TPdfFaceGlyphs {
    QRawFont Raw;
    std::unordered_map<QString, TPdfGlyph> Glyphs; // entries stay where they are
    std::unordered_map<char32_t, const TPdfGlyph*> ByChar; // Glyphs by their one code point
    // What the PDF's character map is to say of each glyph (see TPdfFaceTexts), found on the
    // first glyph that goes into a PDF.
    QByteArray PostscriptName;
    std::vector<char16_t> WriterNames; // by glyph number: the character Qt's writer names it by, 0 none
    // The face each glyph went in from for each text (FaceCarrying): this one or a twin.
    QHash<std::pair<quint32, QString>, TPdfFaceGlyphs*> Carrying;
};

struct TPdfFaceKey {
    QString Family;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TPdfFaceKey&) const = default;
};

size_t qHash(const TPdfFaceKey& key, size_t seed)
{
    return qHashMulti(seed, key.Family, key.Bold, key.Italic);
}

using TPdfFaceTable = QHash<TPdfFaceKey, std::shared_ptr<TPdfFaceGlyphs>>;

TPdfFaceGlyphs& PdfFaceGlyphs(const TGPGlyphLetters& face)
{
    static TPerThread<TPdfFaceTable> faces;
    std::shared_ptr<TPdfFaceGlyphs>& slot
        = faces.Local()[TPdfFaceKey { face.Family, face.Bold, face.Italic }];
    if (!slot) {
        slot = std::make_shared<TPdfFaceGlyphs>();
        slot->Raw = QRawFont::fromFont(PdfTextFont(face, PdfTextProbeSize));
    }
    return *slot;
}

QPointF PdfTextPoint(const QPainterPath& path, int i)
{
    const QPainterPath::Element e = path.elementAt(i);
    return QPointF(e.x, e.y);
}

qreal PdfTextTriangleArea(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
}

// Elements of the first figure.
int FirstFigureLength(const QPainterPath& path)
{
    for (int i = 1; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            return i;
    return path.elementCount();
}

// The font engine may end an outline with a move that starts no figure; it would widen the
// bounds the fit is checked against.
QPainterPath WithoutTrailingMoves(const QPainterPath& path)
{
    int n = path.elementCount();
    while (n > 0 && path.elementAt(n - 1).isMoveTo())
        --n;
    if (n == path.elementCount())
        return path;
    QPainterPath trimmed;
    trimmed.setFillRule(path.fillRule());
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            trimmed.moveTo(e.x, e.y);
        } else if (e.isLineTo()) {
            trimmed.lineTo(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < n) {
            trimmed.cubicTo(QPointF(e.x, e.y), PdfTextPoint(path, i + 1), PdfTextPoint(path, i + 2));
            i += 2;
        }
    }
    return trimmed;
}

// The widest triangle of the first `n` points of the glyph (the last point of a figure may
// be a closing repeat on one side only, so it is left out by the caller).
void WidestTriangle(const QPainterPath& glyph, int n, int& a, int& b, int& c)
{
    qreal best = 0;
    a = b = c = -1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const qreal area = PdfTextTriangleArea(
                    PdfTextPoint(glyph, i), PdfTextPoint(glyph, j), PdfTextPoint(glyph, k));
                if (area > best) {
                    best = area;
                    a = i, b = j, c = k;
                }
            }
}

constexpr int PdfFitPoints = 24;

const TPdfGlyph* PdfGlyphOf(TPdfFaceGlyphs& face, const QString& one);

// The first code point of a character's units.
char32_t FirstCodePoint(QStringView one)
{
    if (one.isEmpty())
        return 0;
    if (one.size() > 1 && one[0].isHighSurrogate() && one[1].isLowSurrogate())
        return QChar::surrogateToUcs4(one[0], one[1]);
    return one[0].unicode();
}

// The glyph of one code point: found by the number, without a string made for it (a card's
// letters ask for a few hundred a page).
const TPdfGlyph* PdfGlyphOf(TPdfFaceGlyphs& face, QStringView one)
{
    const char32_t ch = FirstCodePoint(one);
    if (const auto known = face.ByChar.find(ch); known != face.ByChar.end())
        return known->second;
    const TPdfGlyph* glyph = PdfGlyphOf(face, one.toString());
    if (glyph->Text.size() == one.size())
        face.ByChar.emplace(ch, glyph);
    return glyph;
}

const TPdfGlyph* PdfGlyphOf(TPdfFaceGlyphs& face, const QString& one)
{
    auto it = face.Glyphs.find(one);
    if (it == face.Glyphs.end()) {
        TPdfGlyph glyph;
        glyph.Text = one;
        glyph.Char = one.toUcs4().value(0);
        const QList<quint32> indexes = face.Raw.glyphIndexesForString(one);
        // A face may map characters it has no glyph for onto its replacement character's glyph
        // (Droid Sans Fallback does for some beyond the BMP): that glyph is not theirs.
        static const QString replacement(QChar(0xFFFD));
        const bool replaced = one != replacement && indexes.size() == 1
            && indexes.first() == PdfGlyphOf(face, replacement)->Index;
        if (indexes.size() == 1 && indexes.first() != 0 && !replaced) {
            glyph.Index = indexes.first();
            glyph.Outline = WithoutTrailingMoves(face.Raw.pathForGlyph(glyph.Index));
            const QList<QPointF> advance = face.Raw.advancesForGlyphIndexes(QList<quint32> { glyph.Index });
            glyph.Advance = advance.isEmpty() ? 0 : std::max<qreal>(0, advance.first().x());
            glyph.FirstFigureLength = FirstFigureLength(glyph.Outline);
            WidestTriangle(glyph.Outline, std::min(glyph.FirstFigureLength - 1, PdfFitPoints), glyph.A,
                glyph.B, glyph.C);
        }
        it = face.Glyphs.emplace(one, std::move(glyph)).first;
    }
    return &it->second;
}

// The first character of the BMP that the face maps to each glyph, as Qt's writer names glyphs
// in the character map of the PDF.
void FindWriterNames(TPdfFaceGlyphs& face)
{
    std::vector<QChar> all(0x10000);
    for (char32_t uc = 1; uc < 0x10000; ++uc)
        all[uc] = QChar::isSurrogate(uc) ? QChar() : QChar(char16_t(uc));
    const QList<quint32> glyphs = face.Raw.glyphIndexesForString(QString(all.data(), qsizetype(all.size())));
    quint32 most = 0;
    for (const quint32 g : glyphs)
        most = std::max(most, g);
    face.WriterNames.assign(size_t(most) + 1, 0);
    for (qsizetype uc = 1; uc < glyphs.size() && uc < 0x10000; ++uc)
        if (glyphs[uc] != 0 && face.WriterNames[glyphs[uc]] == 0 && !QChar::isSurrogate(char32_t(uc)))
            face.WriterNames[glyphs[uc]] = char16_t(uc);
}

// A twin of a face: the twin number (1 and up) and the block of CarrierGlyphCount glyphs whose
// glyphs it names (gp_text_carriers.h).
struct TPdfTwin {
    QByteArray Postscript; // of the face
    size_t Number = 1;
    quint32 FirstGlyph = 0;

    QByteArray TwinPostscript() const
    {
        return Postscript + "-GrussTwin" + QByteArray::number(qulonglong(Number)) + "x" + QByteArray::number(FirstGlyph);
    }
    QString Family() const { return QStringLiteral(".") + QString::fromLatin1(TwinPostscript()); }
};

// The twin at the probe size, made and added to the font database on its first use in the
// process; invalid where the face has no outlines of its own or the database takes none.
TPdfFaceGlyphs* PdfTwinGlyphs(const TPdfFaceGlyphs& face, const TPdfTwin& twin)
{
    static std::mutex lock;
    static std::map<QByteArray, bool> added; // by the twin's PostScript name: whether it was taken
    const QByteArray name = twin.TwinPostscript();
    {
        const std::lock_guard<std::mutex> guard(lock);
        auto [it, first] = added.try_emplace(name, false);
        if (first) {
            const QByteArray data = CarrierTwinData(face.Raw, twin.FirstGlyph, twin.Family().toLatin1(), name);
            it->second = !data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0;
        }
        if (!it->second)
            return nullptr;
    }
    static TPerThread<QHash<QByteArray, std::shared_ptr<TPdfFaceGlyphs>>> twins;
    std::shared_ptr<TPdfFaceGlyphs>& slot = twins.Local()[name];
    if (!slot) {
        slot = std::make_shared<TPdfFaceGlyphs>();
        QFont font(twin.Family());
        font.setPixelSize(PdfTextProbeSize);
        font.setWeight(QFont::Weight(face.Raw.weight()));
        font.setStyle(face.Raw.style());
        font.setKerning(false);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
        font.setHintingPreference(QFont::PreferNoHinting);
        slot->Raw = QRawFont::fromFont(font);
        slot->PostscriptName = name;
    }
    return slot->Raw.isValid() && slot->Raw.familyName() == twin.Family() ? slot.get() : nullptr;
}

// The face a glyph of `face` goes into a PDF from to stand for `text`, told to the registry.
// Qt's writer names each glyph of a face by one character of the BMP (or none), and a
// character map gives a glyph one text: the face itself serves where the writer names the
// glyph and the glyph went in for no other text in this process; else the first twin of the
// face (CarrierTwinData) whose glyph is free or stands for this text, which names it by a code
// of its own that the compaction renames to the text. So one glyph that stands for several
// texts (two characters a face draws alike, a skin tone alone and in a sequence) and glyphs no
// character of the BMP reaches (emoji) keep each text, whatever else the file holds.
TPdfFaceGlyphs& FaceCarrying(TPdfFaceGlyphs& face, quint32 glyph, const QString& text)
{
    const auto known = face.Carrying.constFind({ glyph, text });
    if (known != face.Carrying.cend())
        return **known;
    if (face.WriterNames.empty()) {
        face.PostscriptName = PostscriptNameOf(face.Raw);
        FindWriterNames(face);
    }
    if (face.PostscriptName.isEmpty())
        return face;
    const char16_t named = glyph < face.WriterNames.size() ? face.WriterNames[glyph] : 0;
    TPdfTwin twin { face.PostscriptName, 0, glyph - glyph % CarrierGlyphCount };
    {
        TPdfTextRegistry& registry = PdfTextRegistry();
        const std::lock_guard<std::mutex> lock(registry.Lock);
        std::vector<QString>& taken = registry.Taken[face.PostscriptName][glyph];
        twin.Number = named != 0 ? 0 : 1;
        while (twin.Number < taken.size() && !taken[twin.Number].isEmpty() && taken[twin.Number] != text)
            ++twin.Number;
        if (twin.Number >= taken.size())
            taken.resize(twin.Number + 1);
        taken[twin.Number] = text;
        if (twin.Number == 0) {
            TPdfFaceTexts& texts = registry.Faces[face.PostscriptName];
            if (text == QString(QChar(named)))
                texts.Renamed.erase(named);
            else
                texts.Renamed[named] = text;
        } else {
            registry.Faces[twin.TwinPostscript()].Renamed[CarrierTwinCode(glyph, twin.FirstGlyph)] = text;
        }
    }
    TPdfFaceGlyphs* carrying = twin.Number == 0 ? &face : PdfTwinGlyphs(face, twin);
    if (!carrying)
        carrying = &face; // no twin to be had: the text the writer names the glyph by
    face.Carrying.insert({ glyph, text }, carrying);
    return *carrying;
}

// The face whose glyphs carry characters no face has (gp_text_carriers.h), at the probe size;
// invalid where the font database took no face of ours.
TPdfFaceGlyphs& CarrierFaceGlyphs()
{
    static TPerThread<std::shared_ptr<TPdfFaceGlyphs>> faces;
    std::shared_ptr<TPdfFaceGlyphs>& slot = faces.Local();
    if (!slot) {
        slot = std::make_shared<TPdfFaceGlyphs>();
        slot->Raw = CarrierFace(PdfTextProbeSize);
        slot->PostscriptName = PostscriptNameOf(slot->Raw);
        slot->WriterNames.resize(CarrierGlyphCount + 1);
        for (quint32 g = 0; g <= CarrierGlyphCount; ++g)
            slot->WriterNames[g] = CarrierWriterName(g);
    }
    return *slot;
}

struct TPdfTextChar {
    const TPdfGlyph* Glyph = nullptr;
    TPdfFaceGlyphs* Face = nullptr; // the letters' face or the fallback face that drew it
    // A character without ink (a blank, a joiner): it has no outline among the letters and goes
    // in after the character before it, at that one's advance.
    bool Rider() const { return Glyph && Glyph->Outline.isEmpty(); }
};

// The glyph of a character the face lacks in the face the letters took it from (FallbackFamilyFor,
// gp_font.h), so that it goes in as text of that face, embedded like the other.
TPdfTextChar FallbackPdfChar(const TGPGlyphLetters& letters, QStringView one)
{
    const char32_t ch = FirstCodePoint(one);
    TGPGlyphLetters fallback = letters;
    fallback.Family = FallbackFamilyFor(letters.Family, letters.Bold, letters.Italic, ch);
    if (fallback.Family.isEmpty())
        return {};
    TPdfFaceGlyphs& face = PdfFaceGlyphs(fallback);
    if (!face.Raw.isValid())
        return {};
    return { PdfGlyphOf(face, one), &face };
}

// A character that keeps to the one before it without ink of its own (a joiner, a variation
// selector): it goes in from the face of that character where that face has it, so that the
// two stand in one run (pdftotext parts a sequence whose joiners come from another face).
bool JoinsTheCharacterBefore(char32_t ch)
{
    return QChar::category(ch) == QChar::Other_Format || (ch >= 0xFE00 && ch <= 0xFE0F) || (ch >= 0xE0100 && ch <= 0xE01EF);
}

// The glyph a character of the text goes in as: of the face (or, for a character that keeps to
// the one before it, of that one's face), else of the fallback face that drew it.
TPdfTextChar PdfCharOf(TPdfFaceGlyphs& face, const TGPGlyphLetters& letters, QStringView one, TPdfFaceGlyphs* before)
{
    if (before && before != &face && JoinsTheCharacterBefore(FirstCodePoint(one))) {
        const TPdfGlyph* glyph = PdfGlyphOf(*before, one);
        if (glyph->Index != 0)
            return { glyph, before };
    }
    TPdfTextChar c { PdfGlyphOf(face, one), &face };
    if (c.Glyph->Index == 0)
        c = FallbackPdfChar(letters, one);
    if (!c.Glyph || c.Glyph->Index == 0)
        return {};
    return c;
}

// The glyphs of the characters of the text that have an outline; false when one has no glyph
// in the face or its fallback.
bool PdfTextChars(
    TPdfFaceGlyphs& face, const TGPGlyphLetters& letters, const QString& text, std::vector<TPdfTextChar>& chars)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, length);
        i += length;
        const QChar::Category category = QChar::category(FirstCodePoint(one));
        if (category == QChar::Other_Control)
            continue; // line ends
        const TPdfTextChar c = PdfCharOf(face, letters, one, chars.empty() ? nullptr : chars.back().Face);
        if (!c.Glyph) {
            if (category == QChar::Other_Format || one.at(0).isSpace())
                continue; // joiners, marks of direction and blanks no face has draw nothing
            return false;
        }
        chars.push_back(c);
    }
    return true;
}

// The affine map that takes the glyph's outline onto the drawn one, from the widest triangle
// of corresponding points of the first figure; checked against the whole outline's bounds.
// As map.map(path).controlPointRect(), without making the mapped path.
QRectF MappedControlPointRect(const QPainterPath& path, const QTransform& map)
{
    const int count = path.elementCount();
    if (count == 0)
        return QRectF();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < count; ++i) {
        const QPointF p = map.map(QPointF(path.elementAt(i)));
        if (i == 0) {
            left = right = p.x();
            top = bottom = p.y();
            continue;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool FitExactGlyphToOutline(const TPdfGlyph& glyph, const QPainterPath& drawn, QTransform& map);

// The glyph's box onto the drawn outline's box, where the drawn outline is the glyph's as a
// face hinted it: the same figures and points, each within a part of the glyph's size of where
// the map puts it (hinting moves points by up to half a pixel of the size it was hinted at,
// which at a small size is a good part of a small glyph).
bool FitHintedGlyphToOutline(const TPdfGlyph& glyph, const QPainterPath& drawn, QTransform& map)
{
    constexpr qreal kHintedTolerance = 0.15;
    const QPainterPath& from = glyph.Outline;
    int n = drawn.elementCount();
    while (n > 0 && drawn.elementAt(n - 1).isMoveTo())
        --n;
    if (n != from.elementCount() || n < 3)
        return false;
    QPolygonF points;
    for (int i = 0; i < n; ++i)
        points.append(PdfTextPoint(drawn, i));
    const QRectF want = points.boundingRect();
    const QRectF have = from.controlPointRect();
    if (have.width() <= 0 || have.height() <= 0 || want.width() <= 0 || want.height() <= 0)
        return false;
    map = QTransform::fromTranslate(-have.left(), -have.top())
        * QTransform::fromScale(want.width() / have.width(), want.height() / have.height())
        * QTransform::fromTranslate(want.left(), want.top());
    const qreal tolerance = kHintedTolerance * std::max(want.width(), want.height());
    for (int i = 0; i < n; ++i) {
        if (from.elementAt(i).type != drawn.elementAt(i).type)
            return false;
        const QPointF d = map.map(PdfTextPoint(from, i)) - PdfTextPoint(drawn, i);
        if (std::abs(d.x()) > tolerance || std::abs(d.y()) > tolerance)
            return false;
    }
    return true;
}

bool FitGlyphToOutline(const TPdfGlyph& glyph, const QPainterPath& drawn, QTransform& map)
{
    if (FitExactGlyphToOutline(glyph, drawn, map))
        return true;
    return FitHintedGlyphToOutline(glyph, drawn, map);
}

bool FitExactGlyphToOutline(const TPdfGlyph& glyph, const QPainterPath& drawn, QTransform& map)
{
    int a = glyph.A, b = glyph.B, c = glyph.C;
    const int n = std::min(glyph.FirstFigureLength, FirstFigureLength(drawn));
    if (c >= n - 1) // the drawn figure is shorter: the widest triangle within both
        WidestTriangle(glyph.Outline, std::min(n - 1, PdfFitPoints), a, b, c);
    if (a < 0)
        return false;
    const QPainterPath& from = glyph.Outline;
    const QPolygonF from4 { PdfTextPoint(from, a), PdfTextPoint(from, b), PdfTextPoint(from, c),
        PdfTextPoint(from, b) + PdfTextPoint(from, c) - PdfTextPoint(from, a) };
    // QTransform::quadToQuad needs four points: the fourth completes each parallelogram.
    const QPolygonF to4 { PdfTextPoint(drawn, a), PdfTextPoint(drawn, b), PdfTextPoint(drawn, c),
        PdfTextPoint(drawn, b) + PdfTextPoint(drawn, c) - PdfTextPoint(drawn, a) };
    if (!QTransform::quadToQuad(from4, to4, map) || map.type() == QTransform::TxProject)
        return false;
    const QRectF want = drawn.controlPointRect();
    const QRectF got = MappedControlPointRect(from, map);
    const qreal tolerance = 0.005 * std::max(want.width(), want.height()) + 1e-4;
    return std::abs(want.left() - got.left()) <= tolerance && std::abs(want.top() - got.top()) <= tolerance
        && std::abs(want.right() - got.right()) <= tolerance
        && std::abs(want.bottom() - got.bottom()) <= tolerance;
}

bool SameLinearPart(const QTransform& a, const QTransform& b)
{
    const qreal size
        = std::max({ std::abs(a.m11()), std::abs(a.m12()), std::abs(a.m21()), std::abs(a.m22()) });
    const qreal tolerance = PdfRunLinearTolerance * size;
    return std::abs(a.m11() - b.m11()) <= tolerance && std::abs(a.m12() - b.m12()) <= tolerance
        && std::abs(a.m21() - b.m21()) <= tolerance && std::abs(a.m22() - b.m22()) <= tolerance;
}

// The linear part of the map, a turn or skew of the fit's rounding and a difference of its
// scales left out (they move no point by a fortieth of a pixel, see PdfRunLinearTolerance):
// letters set upright at one size then share one text matrix in every run, and extractors that
// take a matrix a hair apart for another line (Ghostscript's txtwrite) keep them on theirs.
QTransform Squared(const QTransform& map)
{
    const qreal size = std::max({ std::abs(map.m11()), std::abs(map.m12()), std::abs(map.m21()), std::abs(map.m22()) });
    const qreal tolerance = PdfRunLinearTolerance * size;
    qreal m11 = map.m11(), m12 = map.m12(), m21 = map.m21(), m22 = map.m22();
    if (std::abs(m12) <= tolerance && std::abs(m21) <= tolerance) {
        m12 = m21 = 0;
        if (std::abs(std::abs(m11) - std::abs(m22)) <= tolerance) {
            const qreal mean = (std::abs(m11) + std::abs(m22)) / 2;
            m11 = std::copysign(mean, m11);
            m22 = std::copysign(mean, m22);
        }
    }
    // Runs of one line, fitted piece by piece, come out a hair apart: the latest matrices of the
    // thread that are as near are taken as they were.
    const QTransform squared(m11, m12, m21, m22, 0, 0);
    thread_local std::array<QTransform, 8> recent;
    thread_local size_t next = 0;
    for (const QTransform& known : recent)
        if (!known.isIdentity() && SameLinearPart(known, squared))
            return known;
    recent[next++ % recent.size()] = squared;
    return squared;
}

// The baseline (in the text space of the linear part) a run takes: a line's runs, fitted piece by
// piece or set unseen from its layout, come out a hair apart, and Ghostscript's txtwrite sets
// text whose origin differs at all on a line of its own where it would overlap the line's other
// words; the latest baselines of the thread under the same linear part that are as near are
// taken as they were.
qreal SharedBaseline(const QTransform& linear, qreal y)
{
    constexpr qreal kLineTolerance = 10; // a hundredth of an em: lines stand an em apart
    struct TRecent {
        QTransform Linear;
        qreal Y = 0;
    };
    thread_local std::array<TRecent, 16> recent;
    thread_local size_t next = 0;
    for (const TRecent& known : recent)
        if (!known.Linear.isIdentity() && known.Linear == linear && std::abs(known.Y - y) < kLineTolerance)
            return known.Y;
    recent[next++ % recent.size()] = { linear, y };
    return y;
}

// Characters [first, last) share the linear part of the first one's map: one glyph run,
// each glyph at its own origin.
void DrawPdfGlyphRun(QPainter& painter, const QRawFont& raw, const std::vector<TPdfTextChar>& chars,
    const std::vector<QTransform>& toDevice, size_t first, size_t last, const QBrush& deviceBrush)
{
    const QTransform linear = Squared(toDevice[first]);
    const QTransform back = linear.inverted();
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(qsizetype(last - first));
    positions.reserve(qsizetype(last - first));
    qreal lastFitted = 0;
    for (size_t i = first; i < last; ++i) {
        indexes.append(chars[i].Glyph->Index);
        QPointF at = back.map(QPointF(toDevice[i].dx(), toDevice[i].dy()));
        // The fit leaves letters of one line a 64th of a unit above or below each other: the
        // writer would state each such step; half a thousandth of an em shows nowhere.
        const qreal fitted = at.y();
        if (positions.isEmpty())
            at.setY(SharedBaseline(linear, fitted));
        else if (std::abs(fitted - lastFitted) < PdfRunBaselineTolerance)
            at.setY(positions.last().y());
        lastFitted = fitted;
        positions.append(at);
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    // Set only where it changes: Qt's PDF writer states the whole graphics state again for every
    // transform set (a group of matrix, pen and brush), and a text's lines mostly share one.
    if (painter.transform() != linear)
        painter.setTransform(linear);
    // The glyphs are filled with the pen's brush, which lies in the painter's coordinates.
    QBrush brush = deviceBrush;
    if (brush.style() != Qt::SolidPattern)
        brush.setTransform(brush.transform() * back);
    painter.setPen(QPen(brush, 1));
    painter.drawGlyphRun(QPointF(0, 0), run);
}

// Whether the characters' outlines cover what is drawn of the letters (a path bent or turned after
// it was laid out no longer does).
bool OutlinesLieOnLetters(
    const std::vector<QPainterPath>& outlines, const TGPGraphicsPath& drawn, const QTransform& worldToDevice)
{
    // Compared where both lie, in world units: mapping every outline to the device would cost a
    // copy of each. Half a device pixel is the least difference that counts.
    QRectF charBounds;
    for (const QPainterPath& outline : outlines)
        charBounds |= outline.boundingRect();
    const QRectF drawnBounds = drawn.ExactBounds(QTransform());
    const qreal deviceScale = std::sqrt(std::abs(worldToDevice.determinant()));
    const qreal tolerance
        = 0.01 * std::max(drawnBounds.width(), drawnBounds.height()) + (deviceScale > 0 ? 0.5 / deviceScale : 0);
    return std::abs(charBounds.left() - drawnBounds.left()) <= tolerance
        && std::abs(charBounds.top() - drawnBounds.top()) <= tolerance
        && std::abs(charBounds.right() - drawnBounds.right()) <= tolerance
        && std::abs(charBounds.bottom() - drawnBounds.bottom()) <= tolerance;
}

// How many letters there are: outlines, or places where the letters have none.
size_t LetterCount(const TGPGlyphLetters& letters)
{
    return letters.Places.empty() ? letters.Outlines.size() : letters.Places.size();
}

// The map of the glyph onto letter i: fitted onto its outline, or, for a placed letter, the glyph's
// fit onto the outline the layout's font gives the character (found once) moved to its place.
bool FitGlyphToLetter(const TPdfGlyph& glyph, const TGPGlyphLetters& letters, size_t i, QTransform& map)
{
    if (letters.Places.empty())
        return FitGlyphToOutline(glyph, letters.Outlines[i], map);
    const TGPLetterPlace& place = letters.Places[i];
    if (place.Char != glyph.Char || !letters.LetterOutline)
        return false;
    auto& fits = glyph.FitsToLetters;
    auto fit = std::find_if(fits.begin(), fits.end(), [&](const auto& f) { return f.first == letters.LetterFont; });
    if (fit == fits.end()) {
        QTransform toLetter;
        const bool fits1 = FitGlyphToOutline(glyph, letters.LetterOutline(place.Char), toLetter);
        fits.emplace_back(letters.LetterFont, fits1 ? std::optional<QTransform>(toLetter) : std::nullopt);
        fit = fits.end() - 1;
    }
    if (!fit->second)
        return false;
    map = AffineProduct(*fit->second, place.ToWorld);
    return true;
}

struct TLineLetters {
    QString Text;
    TGPGlyphLetters Letters;
    Qt::LayoutDirection Direction;
};

// The letters line by line as their layout broke them; none where the lines do not account for
// every outline (the letters were cut or added to after they were laid out) or there is one line.
std::vector<TLineLetters> LettersByLine(const TGPGlyphLetters& letters)
{
    std::vector<TLineLetters> lines;
    size_t total = 0;
    for (const TGPLetterLine& line : letters.Lines)
        total += line.Outlines;
    if (letters.Lines.size() < 2 || total != LetterCount(letters))
        return lines;
    auto outline = letters.Outlines.begin();
    auto place = letters.Places.begin();
    for (const TGPLetterLine& line : letters.Lines) {
        TLineLetters one { line.Text,
            { letters.Family, letters.Bold, letters.Italic, {}, line.Em, line.Baseline, {}, {}, letters.LetterFont,
                letters.LetterOutline },
            line.Direction };
        if (letters.Places.empty()) {
            one.Letters.Outlines.assign(outline, outline + ptrdiff_t(line.Outlines));
            outline += ptrdiff_t(line.Outlines);
        } else {
            one.Letters.Places.assign(place, place + ptrdiff_t(line.Outlines));
            place += ptrdiff_t(line.Outlines);
        }
        if (LetterCount(one.Letters) > 0)
            lines.push_back(std::move(one));
    }
    return lines;
}

// Characters as glyphs, each with its map to the device.
struct TPlannedGlyphs {
    std::vector<TPdfTextChar> Chars;
    std::vector<QTransform> ToDevice;
};

// The characters of one line of letters as glyphs, each where its outline lies; nothing when the
// outlines are not the glyphs of the text in its face or their fallback faces.
std::optional<TPlannedGlyphs> PlanGlyphLine(const QTransform& worldToDevice, const QString& text,
    const TGPGlyphLetters& letters)
{
    const size_t letterCount = LetterCount(letters);
    if (letterCount == 0)
        return std::nullopt;
    TPdfFaceGlyphs& glyphs = PdfFaceGlyphs(letters);
    std::vector<TPdfTextChar> chars;
    chars.reserve(size_t(text.size()));
    if (!glyphs.Raw.isValid() || !PdfTextChars(glyphs, letters, text, chars))
        return std::nullopt;
    // A text cut off by its box was laid out as far as it fits: the drawn outlines are the
    // first characters. Characters without ink ride on the one before them (leading ones end
    // where the first letter starts); those after the last drawn letter go nowhere.
    std::vector<TPdfTextChar> placed;
    std::vector<QTransform> toDevice;
    std::vector<TPdfTextChar> leading; // riders before the first letter: they end where it starts
    std::vector<bool> leftward; // by placed character: it or the letter a rider follows is right-to-left
    placed.reserve(chars.size());
    toDevice.reserve(chars.size());
    leftward.reserve(chars.size());
    size_t outline = 0;
    for (const TPdfTextChar& c : chars) {
        if (c.Rider()) {
            if (outline == 0)
                leading.push_back(c);
            if (outline == 0 || outline > letterCount)
                continue;
            // After a right-to-left letter the rider stands to its left, where the run goes on
            // (a blank there fills the gap to the next word, which mutool needs to see it).
            const QTransform after = leftward.back()
                ? AffineProduct(QTransform::fromTranslate(-c.Glyph->Advance, 0), toDevice.back())
                : AffineProduct(QTransform::fromTranslate(placed.back().Glyph->Advance, 0), toDevice.back());
            placed.push_back(c);
            toDevice.push_back(after);
            leftward.push_back(leftward.back());
            continue;
        }
        if (outline == letterCount) {
            ++outline;
            continue;
        }
        QTransform map;
        if (!FitGlyphToLetter(*c.Glyph, letters, outline++, map))
            return std::nullopt;
        if (placed.empty()) {
            qreal before = 0;
            for (const TPdfTextChar& rider : leading)
                before += rider.Glyph->Advance;
            for (const TPdfTextChar& rider : leading) {
                placed.push_back(rider);
                toDevice.push_back(AffineProduct(AffineProduct(QTransform::fromTranslate(-before, 0), map), worldToDevice));
                leftward.push_back(false);
                before -= rider.Glyph->Advance;
            }
        }
        placed.push_back(c);
        toDevice.push_back(AffineProduct(map, worldToDevice));
        const QChar::Direction direction = QChar::direction(c.Glyph->Char);
        leftward.push_back(direction == QChar::DirR || direction == QChar::DirAL);
    }
    if (outline < letterCount)
        return std::nullopt;
    // A blank that would reach into the letter after it (kerning, a tight line) ends where that
    // letter starts: pdftotext drops a blank that a letter overlaps, and the words run together.
    for (size_t i = placed.size() - 1; i-- > 0;) {
        if (!placed[i].Rider() || leftward[i])
            continue;
        const QPointF end = toDevice[i].map(QPointF(placed[i].Glyph->Advance, 0));
        const QPointF next = toDevice[i + 1].map(QPointF(0, 0));
        const QPointF along = toDevice[i].map(QPointF(1, 0)) - toDevice[i].map(QPointF(0, 0));
        const qreal length = std::hypot(along.x(), along.y());
        if (length <= 0)
            continue;
        const qreal overlap = QPointF::dotProduct(end - next, along) / length;
        if (overlap > 0)
            toDevice[i] *= QTransform::fromTranslate(-overlap * along.x() / length, -overlap * along.y() / length);
    }
    return TPlannedGlyphs { std::move(placed), std::move(toDevice) };
}

// The transform, pen and brush a painter had, set back as it goes out of scope.
class TPainterStateBack {
public:
    explicit TPainterStateBack(QPainter& painter)
        : m_painter(painter)
        , m_transform(painter.transform())
        , m_pen(painter.pen())
        , m_brush(painter.brush())
    {
    }
    ~TPainterStateBack()
    {
        m_painter.setTransform(m_transform);
        m_painter.setPen(m_pen);
        m_painter.setBrush(m_brush);
    }
    TPainterStateBack(const TPainterStateBack&) = delete;
    TPainterStateBack& operator=(const TPainterStateBack&) = delete;

private:
    QPainter& m_painter;
    const QTransform m_transform;
    const QPen m_pen;
    const QBrush m_brush;
};

// Whether the text's letters may be glyphs of its characters: shaped letters (joined forms,
// ligatures, conjuncts) and letters bent one by one are not. Asked before the letters are made.
bool MayBeGlyphRuns(const TGPGlyphText& text)
{
    return !text.Text.isEmpty() && !text.Bent && !NeedsShaping(text.Text);
}

// Draws the text's characters as glyph runs, each where its letter's outline lies, in the brush
// (device coordinates), line by line where the layout broke the text into lines (a character
// without ink rides on a letter of its own line). False, with nothing drawn, when the outlines
// are not the glyphs of the text in its face or their fallback faces, or do not lie on the
// letters.
bool DrawGlyphRuns(QPainter& painter, const QTransform& worldToDevice, const TGPGlyphText& text,
    const TGPGlyphLetters& letters, const QBrush& brush)
{
    if (!MayBeGlyphRuns(text))
        return false;
    std::vector<TPlannedGlyphs> planned;
    const std::vector<TLineLetters> lines = LettersByLine(letters);
    for (const TLineLetters& line : lines) {
        std::optional<TPlannedGlyphs> plan = PlanGlyphLine(worldToDevice, line.Text, line.Letters);
        if (!plan)
            return false;
        planned.push_back(std::move(*plan));
    }
    if (lines.empty()) {
        std::optional<TPlannedGlyphs> plan = PlanGlyphLine(worldToDevice, text.Text, letters);
        if (!plan)
            return false;
        planned.push_back(std::move(*plan));
    }
    if (text.Drawn && !OutlinesLieOnLetters(letters.Outlines, *text.Drawn, worldToDevice))
        return false;
    for (TPlannedGlyphs& plan : planned)
        for (TPdfTextChar& c : plan.Chars) {
            // A glyph belongs to one face, so its carrier is found once, not once a card.
            if (!c.Glyph->Carrier)
                c.Glyph->Carrier = &FaceCarrying(*c.Face, c.Glyph->Index, c.Glyph->Text);
            c.Face = c.Glyph->Carrier;
        }
    // The painter's state put back by hand: a save and restore make Qt's PDF writer state the
    // whole graphics state twice over at once (a group of clip, matrix and pen each), where
    // changes set back lazily go out only with whatever is drawn next.
    const TPainterStateBack back(painter);
    painter.setBrush(Qt::NoBrush);
    // One run per face (the letters' own or a fallback face) and linear part.
    for (const TPlannedGlyphs& plan : planned) {
        const std::vector<TPdfTextChar>& chars = plan.Chars;
        for (size_t first = 0; first < chars.size();) {
            size_t last = first + 1;
            while (last < chars.size() && chars[last].Face == chars[first].Face
                && SameLinearPart(plan.ToDevice[first], plan.ToDevice[last]))
                ++last;
            DrawPdfGlyphRun(painter, chars[first].Face->Raw, chars, plan.ToDevice, first, last, brush);
            first = last;
        }
    }
    return true;
}

} // namespace

bool FillGlyphText(TGPGraphics& graphics, const TGPGlyphText& text, const TGPBrush& brush, const QTransform& brushToWorld)
{
    if (!KeepsVectors(graphics) || !text.Drawn || !text.Letters || !MayBeGlyphRuns(text))
        return false;
    const QTransform brushToDevice = brushToWorld * graphics.WorldToDevice();
    // Only a blend looks at the area it spans; a colour needs no copy of the letters' path.
    const QPainterPath deviceArea = brush.GetType() == BrushTypeSolidColor
        ? QPainterPath()
        : brushToDevice.map(text.Drawn->ToQPainterPath());
    QBrush deviceBrush;
    return brush.GetVectorDeviceBrush(deviceArea, brushToDevice, deviceBrush)
        && DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text, text.Letters(), deviceBrush);
}

namespace {

// The grapheme clusters of the line, [start, end), in the order they stand on it: each cluster
// takes the level the bidirectional algorithm gives its first character, and the clusters are
// turned round by those levels, so a cluster's characters keep their order.
std::vector<std::pair<qsizetype, qsizetype>> ClustersInVisualOrder(
    const QString& line, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    std::vector<std::pair<qsizetype, qsizetype>> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype from = 0; from < line.size();) {
        qsizetype to = finder.toNextBoundary();
        if (to <= from)
            to = line.size();
        clusters.emplace_back(from, to);
        from = to;
    }
    const std::vector<unsigned char> levels = BidiLevels(line, direction);
    if (levels.empty())
        return clusters; // all left to right
    std::vector<unsigned char> clusterLevels;
    clusterLevels.reserve(clusters.size());
    for (const auto& cluster : clusters)
        clusterLevels.push_back(levels[size_t(cluster.first)]);
    std::vector<std::pair<qsizetype, qsizetype>> visual;
    visual.reserve(clusters.size());
    for (const int k : VisualOrderOfLevels(clusterLevels))
        visual.push_back(clusters[size_t(k)]);
    return visual;
}

// The text, unseen, over the letters' bounds: for letters that are no glyphs of single
// characters (shaped scripts: joined forms, ligatures, composed marks, conjuncts). Each character
// goes in as its own glyph (of the face or its fallback), blanks too, so that every extractor
// maps it back. The glyphs stand side by side at their own advances, clusters in the order they
// stand on the line (extractors turn right-to-left runs back), the characters of a cluster in
// their order, and the line is stretched over the letters: so no gap parts a word (a vowel sign
// drawn before its consonant stays in its word) and no two glyphs overlap.
void DrawUnseenLine(QPainter& painter, const QTransform& worldToDevice, const QString& text, const TGPGlyphLetters& letters,
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    QRectF bounds;
    for (const QPainterPath& outline : letters.Outlines)
        bounds |= outline.boundingRect();
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    // A blank after the text stays: it parts the piece from the next one of its line (a word of
    // the quantity text) for readers that go by the file's order (mutool).
    const bool blankAfter = !line.isEmpty() && line.back().isSpace();
    line = line.simplified();
    if (blankAfter && !line.isEmpty())
        line += u' ';
    if (bounds.isEmpty() || line.isEmpty())
        return;
    TPdfFaceGlyphs& face = PdfFaceGlyphs(letters);
    if (!face.Raw.isValid())
        return;
    struct TUnseenGlyph {
        TPdfFaceGlyphs* Face; // the face it goes in from
        TPdfFaceGlyphs* Source; // the face it was looked up in (Face, or a twin's face)
        quint32 Index;
        qreal Advance;
        qsizetype At; // in the line
        qreal X = 0;
    };
    // The glyphs in the order of the characters, as extractors expect them in the file.
    std::vector<TUnseenGlyph> glyphs;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype at = i;
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = line.mid(i, length);
        i += length;
        const TPdfTextChar c = PdfCharOf(face, letters, one, glyphs.empty() ? nullptr : glyphs.back().Source);
        if (c.Glyph) {
            glyphs.push_back({ &FaceCarrying(*c.Face, c.Glyph->Index, one), c.Face, c.Glyph->Index, c.Glyph->Advance, at });
            continue;
        }
        // A character no face has is drawn as a box, a format character (a tag of a flag's
        // sequence, U+180E) as nothing; it goes in on a glyph of the face that no character
        // reaches, which the compaction names.
        const char32_t ch = one.toUcs4().value(0);
        const QChar::Category category = QChar::category(ch);
        if (category == QChar::Other_Control || one.at(0).isSpace() || QChar::isSurrogate(ch))
            continue;
        TPdfFaceGlyphs& carriers = CarrierFaceGlyphs();
        if (!carriers.Raw.isValid())
            continue;
        const quint32 carrier = CarrierGlyphFor(ch);
        const QList<QPointF> advance = carriers.Raw.advancesForGlyphIndexes(QList<quint32> { carrier });
        glyphs.push_back(
            { &FaceCarrying(carriers, carrier, one), &carriers, carrier, advance.isEmpty() ? 0 : advance.first().x(), at });
    }
    // Their places: side by side, cluster by cluster in the order the clusters stand on the line.
    std::vector<size_t> firstGlyphAt(size_t(line.size()) + 1);
    for (size_t k = 0, g = 0; k < firstGlyphAt.size(); ++k) {
        while (g < glyphs.size() && glyphs[g].At < qsizetype(k))
            ++g;
        firstGlyphAt[k] = g;
    }
    // Within a right-to-left cluster of glyphs that each take room (a letter and a mark no face
    // has) the characters stand from right to left too, so that readers that turn the run back
    // read the mark after its letter.
    qreal x = 0;
    for (const auto& [from, to] : ClustersInVisualOrder(line, direction)) {
        const size_t first = firstGlyphAt[size_t(from)];
        size_t end = first;
        bool roomEach = true;
        for (; end < glyphs.size() && glyphs[end].At < to; ++end)
            roomEach = roomEach && glyphs[end].Advance > 0;
        const QChar::Direction direction = QChar::direction(QStringView(line).mid(from, to - from).toUcs4().value(0));
        const bool rightToLeft = direction == QChar::DirR || direction == QChar::DirAL;
        const bool turned = roomEach && rightToLeft;
        const TUnseenGlyph* letter = nullptr; // the last glyph of the cluster that takes room
        for (size_t k = first; k < end; ++k) {
            TUnseenGlyph& glyph = glyphs[turned ? end - 1 - (k - first) : k];
            // A right-to-left mark without room of its own stands a hair left of where its
            // letter starts: pdftotext, which orders by places before it turns the run back,
            // then reads it after the letter (over the letter, or at its end, before it). A
            // left-to-right one stands a hair before its letter's end: the writer rounds places
            // to a thousandth of an em, and a mark rounded past the next letter's start is read
            // after it by txtwrite, which parts the run there.
            glyph.X = x;
            if (glyph.Advance <= 0 && letter)
                glyph.X = rightToLeft ? letter->X - letter->Advance / 100 : x - letter->Advance / 100;
            x += glyph.Advance;
            if (glyph.Advance > 0)
                letter = &glyph;
        }
    }
    // The blank after the text stands beyond the letters (left of a right-to-left line), in the
    // gap to the next piece: the letters alone are stretched over their bounds.
    if (blankAfter && glyphs.size() > 1 && glyphs.back().At == line.size() - 1) {
        const qreal blank = glyphs.back().Advance;
        if (glyphs.back().X == 0)
            for (TUnseenGlyph& glyph : glyphs)
                glyph.X -= blank;
        x -= blank;
    }
    const qreal height = face.Raw.ascent() + face.Raw.descent();
    if (glyphs.empty() || x <= 0 || height <= 0)
        return;
    painter.save();
    // Where the line's size and baseline are known the glyphs take that size and stand on the
    // baseline the line's other runs share, spread over the letters by their places, so that
    // they share their text matrix and baseline with the line's words set as text.
    std::optional<QTransform> placeOnLine;
    QTransform lineLinear;
    if (letters.Em > 0) {
        const qreal scale = letters.Em / PdfTextProbeSize;
        lineLinear = Squared(QTransform::fromScale(scale, scale) * worldToDevice);
        // Stretched along the line only: the same height and baseline as the line's words.
        const QTransform stretched = QTransform::fromScale(bounds.width() / x / scale, 1) * lineLinear;
        painter.setTransform(stretched);
        placeOnLine = QTransform::fromScale(bounds.width() / x, 1)
            * QTransform::fromTranslate(bounds.left(), letters.Baseline) * worldToDevice * stretched.inverted();
    } else {
        // No taller than wide, centred in the bounds: a long text bent round a circle stays a
        // line of letters of their own proportions across it, which readers part into words
        // (stretched over the whole circle each letter would be a sliver, the blanks between
        // them too narrow to count).
        const qreal along = bounds.width() / x;
        const qreal across = std::min(along, bounds.height() / height);
        painter.setTransform(QTransform::fromScale(along, across)
            * QTransform::fromTranslate(bounds.left(), bounds.center().y() - height * across / 2) * worldToDevice);
    }
    painter.setPen(QPen(QColor(Qt::transparent)));
    for (size_t first = 0; first < glyphs.size();) {
        size_t last = first + 1;
        while (last < glyphs.size() && glyphs[last].Face == glyphs[first].Face)
            ++last;
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (size_t i = first; i < last; ++i) {
            indexes.append(glyphs[i].Index);
            if (!placeOnLine) {
                positions.append(QPointF(glyphs[i].X, face.Raw.ascent()));
                continue;
            }
            QPointF at = placeOnLine->map(QPointF(glyphs[i].X, 0));
            at.setY(positions.isEmpty() ? SharedBaseline(lineLinear, at.y()) : positions.first().y());
            positions.append(at);
        }
        QGlyphRun run;
        run.setRawFont(glyphs[first].Face->Raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
        first = last;
    }
    painter.restore();
}

// Over letters drawn as outlines, their text found but not seen, line by line where the layout
// broke it into lines: a line of glyphs of its characters goes in as those glyphs where they lie,
// any other unseen over its own letters.
void AddFindableLines(QPainter& painter, const QTransform& worldToDevice, const TGPGlyphText& text,
    const TGPGlyphLetters& letters)
{
    const std::vector<TLineLetters> lines = LettersByLine(letters);
    if (lines.empty()) {
        DrawUnseenLine(painter, worldToDevice, text.Text, letters);
        return;
    }
    const bool onLetters = !text.Drawn || OutlinesLieOnLetters(letters.Outlines, *text.Drawn, worldToDevice);
    for (const TLineLetters& line : lines) {
        const TGPGlyphText lineText { line.Text, nullptr, {}, false };
        if (!onLetters || !DrawGlyphRuns(painter, worldToDevice, lineText, line.Letters, QBrush(Qt::transparent)))
            DrawUnseenLine(painter, worldToDevice, line.Text, line.Letters, line.Direction);
    }
}

} // namespace

void AddFindableText(TGPGraphics& graphics, const TGPGlyphText& text)
{
    if (!KeepsVectors(graphics) || !text.Letters)
        return;
    // The letters are made once: mapping every outline into the world costs more than the rest.
    const TGPGlyphLetters letters = text.Letters();
    if (!DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), text, letters, QBrush(Qt::transparent)))
        AddFindableLines(*graphics.Painter(), graphics.WorldToDevice(), text, letters);
}

bool FillStringAsText(TGPGraphics& graphics, const QString& text, const TGPFont& font, const TGPRectF& layoutRect,
    const TGPStringFormat& format, QRgb color)
{
    if (!KeepsVectors(graphics))
        return false;
    const TFontFace& face = font.Face();
    if (face.SymbolMap())
        return false; // its codes are not the characters it shows
    const TTextLayout layout = LayoutString(text, face, graphics.FontEmInPageUnits(&font), layoutRect, format);
    if (!layout.Clip.isEmpty())
        return false; // cut by its box: only outlines show the cut
    const int style = font.GetStyle();
    TGPGlyphLetters letters;
    letters.Family = font.Family().ResolvedName();
    letters.Bold = (style & FontStyleBold) != 0;
    letters.Italic = (style & FontStyleItalic) != 0;
    for (const TPlacedLine& line : layout.Lines)
        for (const TPlacedChar& c : line.Chars)
            if (c.Visible)
                letters.Outlines.push_back(layout.CharOutline(line, c));
    if (layout.Lines.size() == 1) {
        letters.Em = layout.Em;
        letters.Baseline = layout.Lines.front().Baseline;
    } else {
        letters.Lines = LetterLinesOf(layout, text);
    }
    if (letters.Outlines.empty())
        return true;
    // The outlines are the letters as laid out here: nothing to check them against.
    const TGPGlyphText glyphText { text, nullptr, {}, false };
    const TGPSolidBrush brush(color);
    if (!DrawGlyphRuns(*graphics.Painter(), graphics.WorldToDevice(), glyphText, letters, QBrush(QColor::fromRgba(color)))) {
        // Shaped letters are no glyphs of single characters, and a box is no glyph of its
        // character: their outlines, with the text unseen over them.
        const TGPGraphicsPath outlines = TGPGraphicsPath::FromQPainterPath(layout.Outlines(), FillModeWinding);
        graphics.FillPath(&brush, &outlines);
        AddFindableLines(*graphics.Painter(), graphics.WorldToDevice(), glyphText, letters);
    }
    const QPainterPath bars = layout.Decorations(style);
    if (!bars.isEmpty())
        graphics.FillRectangle(&brush, TGPRectF::FromQ(bars.boundingRect()));
    return true;
}

bool FillPlacedLetters(TGPGraphics& graphics, const QString& text, const TGPGlyphLetters& letters, QRgb color)
{
    if (!KeepsVectors(graphics) || letters.Places.empty())
        return false;
    const TGPGlyphText glyphText { text, nullptr, {}, false };
    return DrawGlyphRuns(
        *graphics.Painter(), graphics.WorldToDevice(), glyphText, letters, QBrush(QColor::fromRgba(color)));
}

bool StrokeLettersApart(TGPGraphics& graphics, const TGPPen& pen, const TGPGraphicsPath& letters)
{
    if (!KeepsVectors(graphics))
        return false;
    graphics.DrawPath(&pen, &letters);
    return true;
}

std::optional<TPdfFaceTexts> PdfFaceTexts(const QByteArray& postscriptName)
{
    TPdfTextRegistry& registry = PdfTextRegistry();
    const std::lock_guard<std::mutex> lock(registry.Lock);
    const auto it = registry.Faces.find(PostscriptNameKey(postscriptName));
    if (it == registry.Faces.end())
        return std::nullopt;
    return it->second;
}
