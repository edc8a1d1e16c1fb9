#pragma once
// A page view and a field tree for the field tests, and a sheet whose first area is a plain
// A4 page with margins of 100.

#include "document/feld_basis.h"
#include "document/feld_handles.h"
#include "document/field_tree.h"
#include "document/layout_karte.h"
#include "tests/document/document_test_support.h"

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class TFeldFlaeche;

namespace fieldtest {

// A field of kind F at (x, y), w by h, settled as a loaded field is, turned by `angle`.
template <typename F = TFeldFlaeche>
std::unique_ptr<F> MakeArea(
    TLayoutBereich* area, REAL x, REAL y, REAL w, REAL h, REAL angle = 0, TPreview* preview = nullptr)
{
    auto field = std::make_unique<F>(area, preview, x, y);
    field->IsNew = false;
    field->Width = w;
    field->Height = h;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    if (angle != 0)
        field->SetAngle(angle);
    return field;
}

inline constexpr QRgb kWhitePx = 0xFFFFFFFF;
inline constexpr QRgb kBluePx = 0xFF0000FF;

// The pixel at (x, y), made opaque.
inline QRgb Px(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

class TFakePreview : public TPreview {
public:
    // `scale`: pixels per sheet unit.
    explicit TFakePreview(double scale, QSize size = QSize(400, 400))
        : Image(size, QImage::Format_RGB32)
        , Mapping(QTransform::fromScale(scale, scale))
    {
        for (int y = 0; y < Image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
            for (int x = 0; x < Image.width(); ++x)
                line[x] = ((x / 8 + y / 8) % 2) ? qRgb(236, 236, 236) : qRgb(214, 220, 228);
        }
    }
    QImage& ScreenImage() override { return Image; }
    QTransform SheetMapping() const override { return Mapping; }
    void ScreenChanged(const QRect&) override { ++Changes; }
    void InvalidateSheetRect(const QRectF& rect) override { Invalidated = rect; }
    double DevicePixelRatio() const override { return Ratio; }

    QImage Image;
    QTransform Mapping;
    double Ratio = 1.0;
    int Changes = 0;
    QRectF Invalidated;
};

struct TFakeNode : TFieldTreeNode {
    QString Caption;
    TFeldBasis* Field = nullptr;
    TFieldTreeNode* Parent = nullptr;
    int Image = -1;
    bool Selected = false;
};

// Keeps the nodes and the order of each node's children (null: the top level).
class TFakeTree : public TFieldTree {
public:
    TFieldTreeNode* AddNode(TFieldTreeNode* parent, TFeldBasis* field, TFieldTreeNode* before) override
    {
        auto node = std::make_unique<TFakeNode>();
        node->Field = field;
        node->Parent = parent;
        TFieldTreeNode* result = node.get();
        Nodes[result] = std::move(node);
        auto& siblings = Children[parent];
        siblings.insert(std::find(siblings.begin(), siblings.end(), before), result);
        return result;
    }
    void RemoveNode(TFieldTreeNode* node) override
    {
        auto& siblings = Children[Of(node).Parent];
        siblings.erase(std::find(siblings.begin(), siblings.end(), node));
        Children.erase(node);
        Nodes.erase(node);
    }
    void SetCaption(TFieldTreeNode* node, const QString& caption) override { Of(node).Caption = caption; }
    void SetData(TFieldTreeNode* node, TFeldBasis* field) override { Of(node).Field = field; }
    void SetImageIndex(TFieldTreeNode* node, int index) override { Of(node).Image = index; }
    void SetSelected(TFieldTreeNode* node, bool selected) override { Of(node).Selected = selected; }
    static TFakeNode& Of(TFieldTreeNode* node) { return static_cast<TFakeNode&>(*node); }

    // The captions of the children of `parent` in tree order.
    QStringList Captions(TFieldTreeNode* parent = nullptr) const
    {
        QStringList captions;
        const auto it = Children.find(parent);
        if (it != Children.end())
            for (TFieldTreeNode* node : it->second)
                captions << Of(node).Caption;
        return captions;
    }

    std::map<TFieldTreeNode*, std::unique_ptr<TFieldTreeNode>> Nodes;
    std::map<TFieldTreeNode*, std::vector<TFieldTreeNode*>> Children;
};

// A sheet with two sides, the one records read land on; area (0, 0) is 2100 by 2970 at the origin.
class TSheetFixture {
public:
    TSheetFixture()
    {
        doctest::InstallFakePrinter();
        Sheet.SetCardType(4);
        doctest::RecordSheet() = &Sheet;
        Area = Sheet.GetBereich(0, 0);
        Area->BaseRect = TGPRectF(0, 0, 2100, 2970);
        Area->WorkRect = Area->BaseRect;
        Area->BleedFlags = 0;
        Area->MarginLeft = Area->MarginTop = Area->MarginRight = Area->MarginBottom = 100;
        Area->HeadOverOnSide = false;
    }
    ~TSheetFixture() { doctest::RecordSheet() = nullptr; }

    TLayoutKarte Sheet;
    TLayoutBereich* Area = nullptr;
};

// The mail merge of the living TSheetFixture's sheet.
inline TSeriendruckInfo& FixtureMerge()
{
    return static_cast<TLayoutKarte&>(*doctest::RecordSheet()).Merge();
}

// A field of the rotatable kind, as the area fields are.
class TTestFeld : public TFeldBasis {
public:
    TTestFeld(TLayoutBereich* area, TPreview* preview, REAL x, REAL y, REAL w, REAL h)
        : TFeldBasis(area, preview, x, y)
    {
        Kind = fkArea;
        CanRotate = true;
        IsNew = false;
        Width = w;
        Height = h;
        Dirty = false;
        ResizePending = false;
        Recalc();
    }
};

} // namespace fieldtest
