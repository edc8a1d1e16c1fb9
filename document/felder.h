#pragma once
// The list of the layout's top-level fields in painting order (index 0 lies at the bottom),
// the factory that builds an empty field from its stored type code, and the stream form of
// the list inside the layout file and the undo snapshots.

#include "document/feld_basis.h"
#include "platform/filer/filer.h"

#include <QIODevice>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QTransform;
class TGPGraphics;
class TLayoutBereich;
class TPreview;
class TReader;
class TWriter;

// Stored type code of a field kind.
constexpr int32_t FieldCodeOfKind(int kind)
{
    return 0xFF00 + kind - 1;
}

using TFieldConstructor = std::function<std::unique_ptr<TFeldBasis>(TPreview*)>;
// Makes `target` (an empty field of the same kind) equal to `source`.
using TFieldAssigner = std::function<void(TFeldBasis& target, const TFeldBasis& source)>;

// Raw bytes a kind keeps beside its record (embedded objects, old metafiles).
using TFieldRawReader = std::function<void(TFeldBasis& field, QIODevice& stream)>;
using TFieldRawWriter = std::function<void(const TFeldBasis& field, QIODevice& stream)>;

// Kinds built outside the document layer register here at start.
void RegisterFieldKind(int32_t code, TFieldConstructor constructor, TFieldAssigner assigner,
    TFieldRawReader rawReader = {}, TFieldRawWriter rawWriter = {});
// The raw data of a field whose kind keeps any; nothing for the other kinds.
void ReadFieldRawData(TFeldBasis& field, QIODevice& stream);
void WriteFieldRawData(const TFeldBasis& field, QIODevice& stream);

// A new field of the source's kind, area, position and preview, made equal to it; nil for
// kinds that cannot be created.
std::unique_ptr<TFeldBasis> CreateCopy(const TFeldBasis& source);
// As CreateCopy, moved by dx, dy; -1 moves by half the source's width or height.
std::unique_ptr<TFeldBasis> CreateCopyAt(const TFeldBasis* source, REAL dx, REAL dy);
// A new field of a kind the user can create (not a group) with its kind's defaults, its
// top-left corner at x, y (sheet units) in the area; nil for other kinds. Kinds registered from
// outside the document are made empty and then placed.
std::unique_ptr<TFeldBasis> CreateNewField(int kind, TLayoutBereich* area, TPreview* preview, REAL x, REAL y);
// An empty field of the kind the code names; raises EReadError "Unbekannter Feld-Typ!".
std::unique_ptr<TFeldBasis> CreateFieldFromCode(int32_t code, TPreview* preview);
// The type code, then the field's record.
std::unique_ptr<TFeldBasis> ReadFieldWithCode(TReader& reader, TPreview* preview);
// A field count, bounded by the bytes that remain.
int32_t ReadFieldCount(TReader& reader);

class TFelder {
public:
    explicit TFelder(TPreview* preview);
    ~TFelder();
    TFelder(const TFelder&) = delete;
    TFelder& operator=(const TFelder&) = delete;

    int GetCount() const { return int(m_items.size()); }
    TFeldBasis* Items(int index) const { return m_items.at(size_t(index)).get(); }
    int IndexOf(const TFeldBasis* field) const;
    void Add(std::unique_ptr<TFeldBasis> field);
    // Takes the field out without freeing it.
    std::unique_ptr<TFeldBasis> Remove(TFeldBasis* field);
    void Clear();

    void WriteToWriter(TWriter& writer) const;
    void ReadFromReader(TReader& reader);
    void WriteRawObjectData(QIODevice& stream) const;
    // `version`: the version the list was read in (before 17.17 graphics kept theirs here too).
    void ReadRawObjectData(QIODevice& stream, TDocVersion version = {});

    // The field under a point; repeated calls with the last answer as `current` cycle
    // downwards through a stack of fields.
    TFeldBasis* FieldAt(int x, int y, TFeldBasis* current, uint8_t areaKinds);
    // The field a click takes, the one road from a click to its field: the focused field where
    // it lies under the point and the click keeps it (`keepFocused`), else the field under the
    // point starting below the focused one, so that repeated clicks go down through a stack.
    // Only fields of the area kinds count (a bit for each position code shown).
    TFeldBasis* FieldForClick(int x, int y, TFeldBasis* focused, bool keepFocused, uint8_t areaKinds);
    void SendToBack(TFeldBasis* field);
    void BringToFront(TFeldBasis* field);
    void SendBackward(TFeldBasis* field);
    void BringForward(TFeldBasis* field);
    TFeldBasis* NextField(const TFeldBasis* field) const;
    TFeldBasis* PrevField(const TFeldBasis* field) const;

    // In the turned view, fields of a head-over area keep their rectangles mirrored so that hit
    // tests find them where they were drawn.
    void PaintFieldsOfBereich(TGPGraphics& graphics, const TPaintContext& context, const TLayoutBereich* area,
        bool turnedView = false);
    // Before a page is painted once at print size: its photos start decoding on worker threads.
    void StartDecodingPicturesOf(const TLayoutBereich* area);
    // The handles of the selected fields on the area, or on every area whose position code is
    // in the set (bit c: code c), drawn by exclusive-or into the view's screen image.
    void DrawHandlesOfBereich(QImage& screen, const QTransform& sheetToPixels, const TLayoutBereich* area);
    void DrawHandlesForPositions(QImage& screen, const QTransform& sheetToPixels, uint8_t positionSet);
    void ClearSourceNames();
    void MarkStructuresUsed();
    void InvalidateAll();
    // The current mail-merge record changed: merge texts (also inside groups) are laid out anew.
    void RefreshSerialTexts();
    // After a change of card kind: every field moves to the area of its position code in `kind`
    // on the sheet it lies on.
    void ReassignAreas(int kind);

    // The field inspector tree: one group node per kind, created on first use.
    void AddFieldToTree(TFeldBasis* field);
    void RemoveFromTree(TFeldBasis* field);
    void RebuildTree();
    void ClearTreeGroupNodes();

    TPreview* Preview;

private:
    void MoveField(int from, int to);

    std::vector<std::unique_ptr<TFeldBasis>> m_items;
    TFeldBasis* m_lastHit = nullptr;
    struct TGroupNode {
        TFieldTreeNode* Node = nullptr;
        int Children = 0;
    };
    std::array<TGroupNode, 21> m_groupNodes {}; // by kind
    std::vector<uint8_t> m_groupOrder; // kinds of the group nodes in tree order
};
