#pragma once
// The group field: owns fields of one area and moves, scales, paints and stores them as one.

#include "document/feld_basis.h"

#include <memory>
#include <vector>

class TFelder;
class TSelection;

// Groups inside groups inside groups: more levels than this are refused when read or made, so
// reading, writing, painting and freeing never recurse deeper.
inline constexpr int MaxGroupNesting = 64;

class TFeldGruppe : public TFeldBasis {
public:
    explicit TFeldGruppe(TPreview* preview);
    ~TFeldGruppe() override;

    QString GetKindName() const override;
    QString GetTreeCaption() const override { return GetKindName(); }
    void SetBereich(TLayoutBereich* bereich) override;
    void SetPosX(REAL value) override;
    void SetPosY(REAL value) override;
    void SetWidth(REAL value) override;
    void SetHeight(REAL value) override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    void WriteToWriterPlain(TWriter& writer) override { WriteToWriter(writer); }
    int GetObjectCount() const override;
    void MoveBy(bool turnedView, REAL dx, REAL dy) override;
    void ResizeByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy) override;
    void Commit() override { NormalizeGeometry(false); }
    void NormalizeGeometry(bool turnedView) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void AddUsedFont(QStringList& fonts) override;
    bool NeedsAltClipFormat() const override;
    bool IsFlagged() const override;
    bool HasOleObject() const override;
    void AlignLeftInArea(bool alignText) override;
    void CenterHorzInArea(bool alignText) override;
    void AlignRightInArea(bool alignText) override;
    void AlignTopInArea(bool alignText) override;
    void CenterVertInArea(bool alignText) override;
    void AlignBottomInArea(bool alignText) override;
    void ClearSourceNames() override;
    void MarkStructuresUsed() override;
    void ResetCache() override;

    // The group command: the fields of `fields` on the first one's area, taken out of `list`
    // in painting order. The caller adds the group to the list. A group that would nest deeper
    // than MaxGroupNesting raises an error and changes nothing.
    static std::unique_ptr<TFeldGruppe> CreateFromFields(
        const std::vector<TFeldBasis*>& fields, TFelder& list);

    // The common attributes and a copy of every member of the source.
    void Assign(const TFeldGruppe& source);

    // Moves every member into the list on top, in member order, and into the tree, and selects
    // it (adding to the selection); returns the first member. The caller frees the empty group.
    TFeldBasis* Ungroup(TFelder& list, TSelection& selection);
    // Levels of groups from this one down: 1 for a group without groups among its members.
    int NestingDepth() const;
    // Raises when a group of these fields would nest deeper than MaxGroupNesting.
    static void CheckNesting(const std::vector<TFeldBasis*>& fields);
    void MoveMembersX(REAL dx);
    void MoveMembersY(REAL dy);

    std::vector<std::unique_ptr<TFeldBasis>> Members;
    REAL StartPosX = 0;
    REAL StartPosY = 0;
    REAL StartWidth = 0;
    REAL StartHeight = 0;

private:
    bool m_startRecorded = false;
    void RecordStart();
    template <typename Op> void AlignHorz(Op op);
    template <typename Op> void AlignVert(Op op);
    template <typename Pred> bool AnyMember(Pred pred) const;
};
