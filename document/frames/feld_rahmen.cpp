#include "document/frames/feld_rahmen.h"

#include "base/program_state.h"
#include "base/startup.h"
#include "document/felder.h"
#include "blends/hatch_blend_info.h"
#include "blends/old_blend_settings.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "document/layout_basis.h"
#include "fills/textures.h"
#include "pictures/bild_basis.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_metafile.h"

#include <algorithm>

namespace {

// Smallest stored sizes of one line, one pattern line (without colours) and one colour: a count
// beyond what the remaining bytes can hold is a damaged file.
constexpr qint64 MinLineBytes = 6 * 2;
constexpr qint64 MinPatternBytes = 24 * 2 + 3;
constexpr qint64 MinColorBytes = 2;

int32_t ReadCount(TReader& reader, qint64 minBytesEach)
{
    const int32_t n = reader.ReadInteger();
    if (n < 0 || (n > 0 && reader.Remaining() / n < minBytesEach))
        throw EReadError(QStringLiteral("Ungültige Rahmen-Daten"));
    return n;
}

std::unique_ptr<TRSMetaInfo> ReadPiece(TReader& reader)
{
    if (!reader.ReadBoolean())
        return nullptr;
    const QByteArray bytes = reader.ReadBinary();
    const int32_t hoehe = reader.ReadInteger();
    const int32_t breite = reader.ReadInteger();
    return std::make_unique<TRSMetaInfo>(bytes, breite, hoehe);
}

void WritePiece(TWriter& writer, const TRSMetaInfo* piece)
{
    writer.WriteBoolean(piece != nullptr);
    if (!piece)
        return;
    writer.WriteBinary(piece->Daten());
    writer.WriteInteger(piece->Hoehe);
    writer.WriteInteger(piece->Breite);
}

// The ranges the frame dialogs offer, in layout units (0.1 mm); a stored value outside them is
// brought into them on reading, since painting cost grows with thicknesses, heights and the
// inverse of repeat and band lengths.
constexpr int32_t LineThicknessMin = 1, LineThicknessMax = 50;
constexpr int32_t LineGapMax = 100;
constexpr int32_t CornerSizeMin = 10, CornerSizeMax = 500;
constexpr int32_t PatternThicknessMin = 1, PatternThicknessMax = 20;
constexpr int32_t PatternGapMax = 100;
constexpr int32_t PatternHeightMax = 100;
constexpr int32_t PatternLengthMin = 10, PatternLengthMax = 500;
constexpr int32_t BandLengthMin = 10, BandLengthMax = 500;
constexpr int32_t PictureFrameWidthMax = 990;
constexpr int32_t PieceSizeMin = 20, PieceSizeMax = 300;
constexpr int32_t SymbolGapMax = 100;
constexpr int32_t SymbolPointsMin = 1, SymbolPointsMax = 100;
constexpr int32_t SymbolShrinkMin = 20, SymbolShrinkMax = 80;
constexpr uint8_t SymbolProgressionMax = 6;
constexpr int32_t PatternTypeMax = 4;

void ClampLine(TRLinienInfo& l)
{
    l.Dicke = std::clamp(l.Dicke, LineThicknessMin, LineThicknessMax);
    l.Abstand = std::clamp(l.Abstand, 0, LineGapMax);
    l.Groesse = std::clamp(l.Groesse, CornerSizeMin, CornerSizeMax);
}

// Segment A takes 0..50 percent, the transitions -90..150, the levels -50..70.
void ClampShares(TRMusterInfo& m)
{
    m.AnteilA = std::clamp(m.AnteilA, 0, 50);
    for (int32_t* share : { &m.AnteilB, &m.AnteilD, &m.AnteilF, &m.AnteilH })
        *share = std::clamp(*share, -90, 150);
    for (int32_t* share : { &m.AnteilC, &m.AnteilE, &m.AnteilG })
        *share = std::clamp(*share, -50, 70);
}

void ClampPattern(TRMusterInfo& m)
{
    m.Typ = std::clamp(m.Typ, 0, PatternTypeMax);
    m.Dicke = std::clamp(m.Dicke, PatternThicknessMin, PatternThicknessMax);
    m.Abstand = std::clamp(m.Abstand, 0, PatternGapMax);
    m.HoeheO = std::clamp(m.HoeheO, 0, PatternHeightMax);
    m.HoeheU = std::clamp(m.HoeheU, 0, PatternHeightMax);
    m.Laenge = std::clamp(m.Laenge, PatternLengthMin, PatternLengthMax);
    ClampShares(m);
    m.FarbAbstand = std::clamp(m.FarbAbstand, BandLengthMin, BandLengthMax);
}

void ClampPiece(TRSMetaInfo* piece)
{
    if (!piece)
        return;
    piece->Breite = std::clamp(piece->Breite, PieceSizeMin, PieceSizeMax);
    piece->Hoehe = std::clamp(piece->Hoehe, PieceSizeMin, PieceSizeMax);
}

TRMusterInfo ReadPattern(TReader& reader)
{
    TRMusterInfo m;
    m.Typ = reader.ReadInteger();
    m.Farbe = reader.ReadInteger();
    m.Dicke = reader.ReadInteger();
    m.Abstand = reader.ReadInteger();
    m.Dynamisch = reader.ReadBoolean();
    m.HoeheO = reader.ReadInteger();
    m.HoeheU = reader.ReadInteger();
    m.Laenge = reader.ReadInteger();
    for (int32_t* share : { &m.AnteilA, &m.AnteilB, &m.AnteilC, &m.AnteilD, &m.AnteilE, &m.AnteilF,
             &m.AnteilG, &m.AnteilH, &m.AnteilI })
        *share = reader.ReadInteger();
    for (uint8_t* slope : { &m.SteigB, &m.SteigD, &m.SteigF, &m.SteigH })
        *slope = uint8_t(reader.ReadInteger());
    m.Farbverlauf = reader.ReadBoolean();
    m.Oszillierend = reader.ReadBoolean();
    const int32_t colours = ReadCount(reader, MinColorBytes);
    m.Farben.clear();
    m.Farben.reserve(colours);
    for (int32_t i = 0; i < colours; ++i)
        m.Farben.append(TColor(reader.ReadInteger()));
    m.FarbAbstand = reader.ReadInteger();
    ClampPattern(m);
    return m;
}

void WritePattern(TWriter& writer, const TRMusterInfo& m)
{
    writer.WriteInteger(m.Typ);
    writer.WriteInteger(m.Farbe);
    writer.WriteInteger(m.Dicke);
    writer.WriteInteger(m.Abstand);
    writer.WriteBoolean(m.Dynamisch);
    writer.WriteInteger(m.HoeheO);
    writer.WriteInteger(m.HoeheU);
    writer.WriteInteger(m.Laenge);
    for (int32_t share :
        { m.AnteilA, m.AnteilB, m.AnteilC, m.AnteilD, m.AnteilE, m.AnteilF, m.AnteilG, m.AnteilH, m.AnteilI })
        writer.WriteInteger(share);
    for (uint8_t slope : { m.SteigB, m.SteigD, m.SteigF, m.SteigH })
        writer.WriteInteger(int32_t(slope));
    writer.WriteBoolean(m.Farbverlauf);
    writer.WriteBoolean(m.Oszillierend);
    writer.WriteInteger(int32_t(m.Farben.size()));
    for (TColor c : m.Farben)
        writer.WriteInteger(int32_t(c));
    writer.WriteInteger(m.FarbAbstand);
}

} // namespace

TRSMetaInfo::TRSMetaInfo(const QByteArray& metafileBytes, int32_t breite, int32_t hoehe)
    : Hoehe(hoehe)
    , Breite(breite)
    , m_data(metafileBytes)
{
}

TRSMetaInfo::TRSMetaInfo(const TRSMetaInfo& source)
    : Hoehe(source.Hoehe)
    , Breite(source.Breite)
    , m_data(source.m_data)
{
}

TRSMetaInfo::~TRSMetaInfo() = default;

const TGPMetafile* TRSMetaInfo::Grafik() const
{
    if (!m_tried) {
        m_tried = true;
        auto metafile = TGPMetafile::FromBytes(m_data);
        if (metafile->IsValid())
            m_metafile = std::move(metafile);
    }
    return m_metafile.get();
}

TFeldRahmen::TFeldRahmen(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldBasis(bereich, preview, x, y)
    , Fuellung(TFillInfo::CreateWithBlend(2, 0xFFFFFF00, 0xFF008000, false, fvsInRecord))
    , Bild(std::make_unique<TBild>(false))
    , Linien { { 0xFF0000, 255, 2, 5, 0, 20 }, { 0x0000FF, 255, 4, 5, 0, 20 },
        { 0xFF0000, 255, 2, 5, 0, 20 } }
    , Muster(1)
    , SRZeichen(std::make_unique<TRZeichenInfo>())
{
    if (bereich)
        Bild->BelongTo(bereich->Sheet().Stores.Pictures);
    Kind = fkFrame;
    CanRotate = true;
}

TFeldRahmen::~TFeldRahmen() = default;

QString TFeldRahmen::GetKindName() const
{
    static const char* const names[]
        = { "Linien-Rahmen", "Bilder-Rahmen", "Symbol-Rahmen", "Muster-Rahmen", "Schmuck-Rahmen" };
    if (Art <= 4)
        return QString::fromUtf8(names[Art]);
    return TFeldBasis::GetKindName();
}

void TFeldRahmen::Assign(const TFeldRahmen& source)
{
    TFeldBasis::Assign(source);
    Art = source.Art;
    NurInnenFuellen = source.NurInnenFuellen;
    Fuellung->Assign(*source.Fuellung);
    Bild->Assign(*source.Bild);
    BildZeigen = source.BildZeigen;
    RahmenAnBild = source.RahmenAnBild;
    BildHAusr = source.BildHAusr;
    BildVAusr = source.BildVAusr;
    Linien = source.Linien;
    Muster = source.Muster;
    BRaArt = source.BRaArt;
    BRaBreite = source.BRaBreite;
    BRaFuellung = source.BRaFuellung;
    BRaFarbe = source.BRaFarbe;
    BRaMuster = source.BRaMuster;
    BRaMusterBild = source.BRaMusterBild;
    SRQuelle = source.SRQuelle;
    *SRZeichen = *source.SRZeichen;
    SRGrafikH = source.SRGrafikH ? std::make_unique<TRSMetaInfo>(*source.SRGrafikH) : nullptr;
    SRGrafikV = source.SRGrafikV ? std::make_unique<TRSMetaInfo>(*source.SRGrafikV) : nullptr;
    SRSpiegeln = source.SRSpiegeln;
    SRMinAbstand = source.SRMinAbstand;
    SRFixAbstand = source.SRFixAbstand;
    SRVarGroesse = source.SRVarGroesse;
    SRMinGroesse = source.SRMinGroesse;
}

void TFeldRahmen::AddMusterInfos(int n)
{
    if (n <= 0)
        return;
    TRMusterInfo zero;
    zero.Farbe = zero.Dicke = zero.Abstand = zero.HoeheO = zero.HoeheU = zero.Laenge = 0;
    zero.AnteilA = zero.AnteilC = zero.AnteilE = zero.AnteilG = zero.AnteilI = 0;
    zero.Oszillierend = false;
    zero.Farben.clear();
    zero.FarbAbstand = 0;
    Muster.resize(Muster.size() + size_t(n), zero);
}

void TFeldRahmen::SetMusterName(const QString& name)
{
    // The textures of the document the frame lies in; a frame on no document's sheet knows
    // only the shipped ones.
    const TGPTextures* own = Bereich ? Bereich->Sheet().Stores.Textures : nullptr;
    SetMusterName(name, own ? *own : TextureCatalogue());
}

void TFeldRahmen::SetMusterName(const QString& name, const TGPTextures& textures)
{
    if (name == BRaMuster)
        return;
    BRaMuster = name;
    BRaMusterBild = name.isEmpty() ? nullptr : textures.FindByName(name);
    if (!BRaMusterBild)
        BRaMuster.clear();
}

void TFeldRahmen::SetSymbolGrafikH(const QByteArray& metafileBytes, int32_t breite, int32_t hoehe)
{
    SRGrafikH = std::make_unique<TRSMetaInfo>(metafileBytes, breite, hoehe);
}

void TFeldRahmen::SetSymbolGrafikV(const QByteArray& metafileBytes, int32_t breite, int32_t hoehe)
{
    SRGrafikV = std::make_unique<TRSMetaInfo>(metafileBytes, breite, hoehe);
}

void TFeldRahmen::AddUsedFont(QStringList& fonts)
{
    if (Art == 2 && SRQuelle == 0 && !fonts.contains(SRZeichen->Schrift))
        fonts.append(SRZeichen->Schrift);
}

bool TFeldRahmen::HasFill() const
{
    return Fuellung->Visible;
}

void TFeldRahmen::SetFillPicture(const QString& fileName)
{
    Fuellung->SetBaseImageFile(fileName);
    Fuellung->Visible = true;
}

void TFeldRahmen::ClearSourceNames()
{
    Fuellung->ClearSourceNames();
    Bild->ClearSourceNames();
}

void TFeldRahmen::MarkStructuresUsed()
{
    Fuellung->MarkStructureUsed();
}

void TFeldRahmen::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FrameFieldCode);
    TFeldBasis::WriteToWriter(writer);
    writer.WriteInteger(int32_t(Art));
    Fuellung->WriteToWriter(writer);
    Bild->WriteToWriter(writer, false);
    writer.WriteBoolean(BildZeigen);
    writer.WriteBoolean(RahmenAnBild);
    writer.WriteInteger(int32_t(BildHAusr));
    writer.WriteInteger(int32_t(BildVAusr));
    writer.WriteBoolean(NurInnenFuellen);
    switch (Art) {
    case 0:
        writer.WriteInteger(int32_t(Linien.size()));
        for (const TRLinienInfo& l : Linien) {
            writer.WriteInteger(l.Farbe);
            writer.WriteInteger(l.Dicke);
            writer.WriteInteger(l.Abstand);
            writer.WriteInteger(int32_t(l.Ecke));
            writer.WriteInteger(l.Groesse);
            writer.WriteInteger(int32_t(l.Deckung));
        }
        break;
    case 1:
        writer.WriteInteger(BRaArt);
        writer.WriteInteger(BRaBreite);
        writer.WriteInteger(BRaFuellung);
        writer.WriteInteger(int32_t(BRaFarbe));
        writer.WriteString(BRaMuster);
        // Named, not referenced: the file's texture table must still carry its picture.
        if (BRaMusterBild)
            BRaMusterBild->Used = true;
        break;
    case 2:
        writer.WriteInteger(SRQuelle);
        writer.WriteBoolean(true);
        writer.WriteString(SRZeichen->Schrift);
        writer.WriteInteger(SRZeichen->Groesse);
        writer.WriteInteger(SRZeichen->Farbe);
        writer.WriteString(QString(SRZeichen->Zeichen));
        WritePiece(writer, SRGrafikH.get());
        WritePiece(writer, SRGrafikV.get());
        writer.WriteBoolean(SRSpiegeln);
        writer.WriteInteger(SRMinAbstand);
        writer.WriteBoolean(SRFixAbstand);
        writer.WriteInteger(int32_t(SRVarGroesse));
        writer.WriteInteger(SRMinGroesse);
        break;
    case 3:
        writer.WriteInteger(int32_t(Muster.size()));
        for (const TRMusterInfo& m : Muster)
            WritePattern(writer, m);
        break;
    default:
        break;
    }
}

void TFeldRahmen::ReadFromReader(TReader& reader)
{
    TFeldBasis::ReadFromReader(reader);
    if (reader.Version.Minor < 13)
        ReadOldFrame(reader);
    else
        ReadCurrentFrame(reader);
}

void TFeldRahmen::ReadCurrentFrame(TReader& reader)
{
    Art = uint8_t(reader.ReadInteger());
    Fuellung->ReadFromReader(reader);
    Bild->ReadFromReader(reader, reader.Version.Minor, false);
    BildZeigen = reader.ReadBoolean();
    RahmenAnBild = reader.ReadBoolean();
    BildHAusr = uint8_t(reader.ReadInteger());
    BildVAusr = uint8_t(reader.ReadInteger());
    NurInnenFuellen = reader.ReadBoolean();
    ReadKindRecord(reader, true);
}

void TFeldRahmen::ReadOldFrame(TReader& reader)
{
    const int minor = reader.Version.Minor;
    Art = uint8_t(reader.ReadInteger());
    const uint8_t fillKind = RemapOldFillKind(reader.ReadInteger());
    const TOldBlendSettings blend
        = minor < 10 ? ReadOldBlendSettings(reader) : ReadOldBlendSettingsV10(reader);
    const QString texture = reader.ReadString();
    TOldHatchSettings hatch;
    if (minor >= 10)
        hatch = ReadOldHatchSettings(reader);
    switch (fillKind) {
    case fillBlending:
        Fuellung->SetBaseFill(TFillBlending::CreateFromOldSettings(blend).release());
        break;
    case fillTexture:
        Fuellung->SetBaseFill(TFillTexture::CreateByName(texture, TexturesOf(reader)).release());
        break;
    case fillHatch:
        Fuellung->SetBaseFill(TFillHatch::CreateFromOldSettings(hatch).release());
        break;
    default:
        Fuellung->SetBaseFill(static_cast<TFillBasic*>(nullptr));
        break;
    }
    Fuellung->Visible = fillKind == fillBlending || fillKind == fillTexture || fillKind == fillHatch;
    Bild->ReadFromReader(reader, minor, false);
    if (minor >= 8) {
        BildZeigen = reader.ReadBoolean();
        RahmenAnBild = reader.ReadBoolean();
        BildHAusr = uint8_t(reader.ReadInteger());
        BildVAusr = uint8_t(reader.ReadInteger());
    } else if (fillKind == fillImage) {
        BildZeigen = true;
    }
    NurInnenFuellen = reader.ReadBoolean();
    if (Art == 0) {
        const int32_t n = ReadCount(reader, 3 * 2);
        Linien.clear();
        Linien.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            TRLinienInfo l;
            l.Farbe = reader.ReadInteger();
            l.Dicke = reader.ReadInteger();
            l.Abstand = reader.ReadInteger();
            l.Ecke = minor >= 9 ? uint8_t(reader.ReadInteger()) : 0;
            l.Groesse = minor >= 9 ? reader.ReadInteger() : 20;
            l.Deckung = minor >= 10 ? uint8_t(reader.ReadInteger()) : 255;
            ClampLine(l);
            Linien.push_back(l);
        }
    } else if (Art == 1 || minor >= 9) {
        ReadKindRecord(reader, false);
    }
}

void TFeldRahmen::ReadKindRecord(TReader& reader, bool current)
{
    switch (Art) {
    case 0: {
        if (!current)
            return;
        const int32_t n = ReadCount(reader, MinLineBytes);
        Linien.clear();
        Linien.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            TRLinienInfo l;
            l.Farbe = reader.ReadInteger();
            l.Dicke = reader.ReadInteger();
            l.Abstand = reader.ReadInteger();
            l.Ecke = uint8_t(reader.ReadInteger());
            l.Groesse = reader.ReadInteger();
            l.Deckung = uint8_t(reader.ReadInteger());
            ClampLine(l);
            Linien.push_back(l);
        }
        break;
    }
    case 1: {
        BRaArt = reader.ReadInteger();
        BRaBreite = std::clamp(reader.ReadInteger(), 0, PictureFrameWidthMax);
        BRaFuellung = reader.ReadInteger();
        BRaFarbe = TColor(reader.ReadInteger());
        const QString name = reader.ReadString();
        BRaMuster.clear();
        BRaMusterBild = nullptr;
        SetMusterName(name, TexturesOf(reader)); // the texture of the document being read
        break;
    }
    case 2: {
        SRQuelle = reader.ReadInteger();
        if (reader.ReadBoolean()) {
            SRZeichen->Schrift = reader.ReadString();
            SRZeichen->Groesse = std::clamp(reader.ReadInteger(), SymbolPointsMin, SymbolPointsMax);
            SRZeichen->Farbe = reader.ReadInteger();
            const QString ch = reader.ReadString();
            SRZeichen->Zeichen = ch.isEmpty() ? QChar() : ch.at(0);
        }
        SRGrafikH = ReadPiece(reader);
        SRGrafikV = ReadPiece(reader);
        ClampPiece(SRGrafikH.get());
        ClampPiece(SRGrafikV.get());
        SRSpiegeln = reader.ReadBoolean();
        SRMinAbstand = std::clamp(reader.ReadInteger(), 0, SymbolGapMax);
        SRFixAbstand = reader.ReadBoolean();
        SRVarGroesse = std::min(uint8_t(reader.ReadInteger()), SymbolProgressionMax);
        SRMinGroesse = std::clamp(reader.ReadInteger(), SymbolShrinkMin, SymbolShrinkMax);
        break;
    }
    case 3: {
        const int32_t n = ReadCount(reader, MinPatternBytes);
        Muster.clear();
        Muster.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            Muster.push_back(ReadPattern(reader));
        break;
    }
    default:
        break;
    }
}

bool TFeldRahmen::InnerAreaShows() const
{
    return BildZeigen || Fuellung->Visible;
}

void TFeldRahmen::DrawInnerArea(TGPGraphics& graphics, const TGPRectF& rect)
{
    Fuellung->Draw(graphics, rect);
    if (BildZeigen)
        Bild->Draw(graphics, rect, false, false);
}

REAL TFeldRahmen::FrameWidth() const
{
    if (!NurInnenFuellen)
        return 0;
    REAL w = 0;
    switch (Art) {
    case 0:
        for (const TRLinienInfo& l : Linien)
            w += REAL(l.Dicke) + REAL(l.Abstand);
        break;
    case 1:
        w = REAL(BRaBreite);
        break;
    case 3:
        if (!Muster.empty())
            w = REAL(Muster.front().Dicke);
        for (const TRMusterInfo& m : Muster)
            w += REAL(m.Abstand) + REAL(m.Dicke);
        break;
    default:
        break;
    }
    return w;
}

namespace {

// Shrinks one side of the frame rectangle (start, length) to the drawn picture span plus the
// frame width on both ends, placed by the picture's alignment (0 start, 1 centre, 2 end).
void ShrinkSpanToPicture(REAL& start, REAL& length, REAL pictureStart, REAL pictureLength, REAL w, int align)
{
    if (length <= pictureLength)
        return;
    const REAL end = start + length;
    const REAL shrunk = pictureLength + 2 * w;
    if (align == 1)
        start = pictureStart - w;
    else if (align == 2)
        start = end - shrunk;
    else if (align != 0)
        return;
    length = shrunk;
}

} // namespace

TGPRectF TFeldRahmen::FrameRectFor(const TGPRectF& rect)
{
    TGPRectF r(rect.X + InnerMargin, rect.Y + InnerMargin, rect.Width - 2 * InnerMargin,
        rect.Height - 2 * InnerMargin);
    if (!(BildZeigen && RahmenAnBild && Art != 2) || Bild->IsEmpty())
        return r;
    const REAL w = FrameWidth();
    const TGPRectF p(r.X + w, r.Y + w, r.Width - 2 * w, r.Height - 2 * w);
    const TGPRectF q = Bild->GetDrawRect(p);
    if (q.Width == 0)
        return r;
    ShrinkSpanToPicture(r.X, r.Width, q.X, q.Width, w, BildHAusr);
    ShrinkSpanToPicture(r.Y, r.Height, q.Y, q.Height, w, BildVAusr);
    return r;
}

void TFeldRahmen::DrawFrame(TGPGraphics& graphics, const TGPRectF& rect)
{
    const TGPRectF r = FrameRectFor(rect);
    switch (Art) {
    case 0:
        DrawLineFrame(graphics, r);
        break;
    case 1:
        DrawPictureFrame(graphics, r);
        break;
    case 2:
        DrawSymbolFrame(graphics, r);
        break;
    case 3:
        DrawPatternFrame(graphics, r);
        break;
    case 4:
        InnenRect = r;
        break;
    default:
        break;
    }
}

void TFeldRahmen::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    const int state = BeginRotatedPaint(graphics);
    try {
        PaintDefault(graphics);
        if (DraftViewActive()) {
            PaintDraftLabel(graphics);
        } else {
            graphics.RotateTransform(-Angle);
            DrawFrame(graphics, LocalRect);
        }
    } catch (...) {
        graphics.Restore(GraphicsState(state));
        throw;
    }
    graphics.Restore(GraphicsState(state));
}

void RegisterFrameFieldKind()
{
    RegisterFieldKind(
        FrameFieldCode, [](TPreview* p) { return std::make_unique<TFeldRahmen>(nullptr, p, 0, 0); },
        [](TFeldBasis& target, const TFeldBasis& source) {
            static_cast<TFeldRahmen&>(target).Assign(static_cast<const TFeldRahmen&>(source));
        });
}

void RegisterFrameFieldStartup()
{
    RegisterStartupStep(StartupOrder::FieldModule, "frames: frame field", RegisterFrameFieldKind);
}
