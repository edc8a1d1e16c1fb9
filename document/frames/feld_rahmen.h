#pragma once
// The frame field: a decorative border inside the field rectangle in one of five kinds (lines
// with shaped corners, a bevelled band, repeated symbols, pattern lines, the ornament kind that
// draws nothing) around an inner area with a fill and an optional picture.

#include "base/colors.h"
#include "document/feld_basis.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TBild;
class TGPTextures;
class TFillInfo;
class TGPMetafile;
class TGPTexture;

inline constexpr int32_t FrameFieldCode = 0xFF09;

struct TRLinienInfo {
    int32_t Farbe = 0;
    uint8_t Deckung = 255;
    int32_t Dicke = 0;
    int32_t Abstand = 0;
    uint8_t Ecke = 0; // corner kind 0..16
    int32_t Groesse = 0;
    bool operator==(const TRLinienInfo&) const = default;
};
using TRLinienInfos = std::vector<TRLinienInfo>;

struct TRMusterInfo {
    int32_t Typ = 0;
    int32_t Farbe = 0x8000;
    int32_t Dicke = 2;
    int32_t Abstand = 50;
    bool Dynamisch = false;
    int32_t HoeheO = 25;
    int32_t HoeheU = 25;
    int32_t Laenge = 100;
    int32_t AnteilA = 12, AnteilB = 0, AnteilC = 25, AnteilD = 0;
    int32_t AnteilE = 25, AnteilF = 0, AnteilG = 25, AnteilH = 0;
    int32_t AnteilI = 13;
    uint8_t SteigB = 0, SteigD = 0, SteigF = 0, SteigH = 0;
    bool Farbverlauf = false;
    bool Oszillierend = true;
    QList<TColor> Farben { 0x0000FF, 0x00FFFF, 0x008000 };
    int32_t FarbAbstand = 100;
    bool operator==(const TRMusterInfo&) const = default;
};
using TRMusterInfos = std::vector<TRMusterInfo>;

struct TRZeichenInfo {
    QString Schrift = QStringLiteral("Wingdings");
    int32_t Groesse = 20; // points
    int32_t Farbe = 0;
    QChar Zeichen = QLatin1Char('!');
    bool operator==(const TRZeichenInfo&) const = default;
};

// One graphic piece of a symbol frame: the metafile's stored bytes, kept unchanged for writing,
// and the size the piece is drawn at.
class TRSMetaInfo {
public:
    TRSMetaInfo(const QByteArray& metafileBytes, int32_t breite, int32_t hoehe);
    TRSMetaInfo(const TRSMetaInfo& source);
    ~TRSMetaInfo();
    TRSMetaInfo& operator=(const TRSMetaInfo&) = delete;

    const QByteArray& Daten() const { return m_data; }
    // Made from the bytes when first asked for; null when the bytes do not play.
    const TGPMetafile* Grafik() const;

    int32_t Hoehe = 0;
    int32_t Breite = 0;

private:
    QByteArray m_data;
    mutable std::unique_ptr<TGPMetafile> m_metafile;
    mutable bool m_tried = false;
};

class TFeldRahmen : public TFeldBasis {
public:
    TFeldRahmen(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldRahmen() override;

    QString GetKindName() const override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    void AddUsedFont(QStringList& fonts) override;
    bool HasFill() const override;
    void SetFillPicture(const QString& fileName) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void ClearSourceNames() override;
    void MarkStructuresUsed() override;

    void Assign(const TFeldRahmen& source);
    void AddMusterInfos(int n);
    // The texture of that name among the textures of the document the frame lies in, or
    // among `textures`.
    void SetMusterName(const QString& name);
    void SetMusterName(const QString& name, const TGPTextures& textures);
    void SetSymbolGrafikH(const QByteArray& metafileBytes, int32_t breite, int32_t hoehe);
    void SetSymbolGrafikV(const QByteArray& metafileBytes, int32_t breite, int32_t hoehe);
    void ClearSymbolGrafikV() { SRGrafikV.reset(); }

    void DrawFrame(TGPGraphics& graphics, const TGPRectF& rect);
    void DrawInnerArea(TGPGraphics& graphics, const TGPRectF& rect);
    // The drawers of the kinds; each sets InnenRect.
    void DrawLineFrame(TGPGraphics& graphics, const TGPRectF& r);
    void DrawPictureFrame(TGPGraphics& graphics, const TGPRectF& r);
    void DrawSymbolFrame(TGPGraphics& graphics, const TGPRectF& r);
    void DrawCharSymbolFrame(TGPGraphics& graphics, const TGPRectF& r);
    void DrawGraphicSymbolFrame(TGPGraphics& graphics, const TGPRectF& r);
    void DrawPatternFrame(TGPGraphics& graphics, const TGPRectF& r);
    // The rectangle the frame is drawn into after shrinking it to the picture.
    TGPRectF FrameRectFor(const TGPRectF& rect);
    // The width a frame kind takes when it is shrunk to its picture.
    REAL FrameWidth() const;
    bool InnerAreaShows() const;

    uint8_t Art = 0;
    TGPRectF InnenRect;
    bool NurInnenFuellen = false;
    std::unique_ptr<TFillInfo> Fuellung;
    std::unique_ptr<TBild> Bild;
    bool BildZeigen = false;
    bool RahmenAnBild = false;
    uint8_t BildHAusr = 1;
    uint8_t BildVAusr = 1;
    TRLinienInfos Linien;
    TRMusterInfos Muster;
    int32_t BRaArt = 1;
    int32_t BRaBreite = 50;
    int32_t BRaFuellung = 1;
    TColor BRaFarbe = 0xC0C0C0;
    QString BRaMuster;
    TGPTexture* BRaMusterBild = nullptr; // the texture list's, only referenced
    int32_t SRQuelle = 0;
    std::unique_ptr<TRZeichenInfo> SRZeichen;
    std::unique_ptr<TRSMetaInfo> SRGrafikH;
    std::unique_ptr<TRSMetaInfo> SRGrafikV;
    bool SRSpiegeln = true;
    int32_t SRMinAbstand = 5;
    bool SRFixAbstand = false;
    uint8_t SRVarGroesse = 0;
    int32_t SRMinGroesse = 50;

private:
    void ReadCurrentFrame(TReader& reader);
    void ReadOldFrame(TReader& reader);
    void ReadKindRecord(TReader& reader, bool current);
};

// Enters the frame kind into the field list's factory.
void RegisterFrameFieldKind();
// The start-up step that does it.
void RegisterFrameFieldStartup();
