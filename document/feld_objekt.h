#pragma once
// The object field: an embedded object of another program inside border and fill. There is
// no object server here: the object is kept as the inert bytes its container saved (a header
// of signature, draw aspect and data size, then the object's compound storage), written back
// unchanged and never handed to any program. It is drawn from the presentation (metafile or
// bitmap) that the storage keeps for containers, else as the box "Kein Objekt verfügbar!".

#include "document/feld_flaeche.h"

#include <QByteArray>

#include <memory>

class QIODevice;
class TGPBitmap;
class TGPImage;

class TFeldObjekt : public TFeldFlaeche {
public:
    TFeldObjekt(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldObjekt() override;

    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    bool HasOleObject() const override { return true; }
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;

    void Assign(const TFeldObjekt& source);

    bool HoldsObject() const { return !m_objectData.isEmpty(); }
    // The container's stream form of the object; empty when there is none.
    const QByteArray& ObjectData() const { return m_objectData; }
    // Raises EReadError (and keeps the old object) when the bytes are no container stream.
    void SetObjectData(const QByteArray& data);
    void ClearObject();
    uint32_t DrawAspect() const;

    // The object as its container's stream form, behind the value stream; nothing without one.
    void SaveObjectData(QIODevice& stream) const;
    // Reads what SaveObjectData or WriteObjectBlock wrote, when the record announced it. A size
    // beyond the bytes that remain raises EReadError and leaves field and stream as they were.
    void LoadObjectData(QIODevice& stream);
    // The object as an embedded block inside the value stream.
    void WriteObjectBlock(TWriter& writer) const;
    void ReadObjectBlock(TReader& reader);

    void DropRenderCache();
    // The object (or the placeholder) into the rectangle less the border, turned by the angle.
    void PaintObject(TGPGraphics& graphics, const TGPRectF& rect, REAL angle);

    bool StretchObject = false;
    bool HasObjectData = false;
    // The object at the last drawn device size.
    std::unique_ptr<TGPBitmap> RenderCache;

private:
    const TGPImage* Presentation();
    void RenderObject(const TGPImage& picture, int width, int height);
    void PaintPlaceholder(TGPGraphics& graphics, const TGPRectF& rect, REAL angle);

    QByteArray m_objectData;
    std::unique_ptr<TGPImage> m_presentation; // decoded once per object
    bool m_presentationRead = false;
    TPoint m_extent; // of the presentation, 0.01 mm
    bool m_cacheStretched = false;
};

// The raw-data hooks of the field table.
void ReadObjectFieldRawData(TFeldBasis& field, QIODevice& stream);
void WriteObjectFieldRawData(const TFeldBasis& field, QIODevice& stream);
