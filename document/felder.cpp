/*
 * Keeps the layout's top-level fields in painting order and builds, copies, loads and stores them.
 * A table keyed by stored type code supplies constructors, assigners and raw-data readers and
 * writers; loading and copying go through it, while new fields of the built-in kinds are
 * constructed directly. The list owns its fields, and hit testing, stacking and tabbing all work
 * on list positions. Tree nodes are kept in step separately: adding or loading a field creates no
 * node until AddFieldToTree or RebuildTree is called, whereas Remove and Clear take the nodes away
 * themselves, before a field leaves the list.
 */
#include "document/felder.h"

#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_form.h"
#include "document/feld_grafik.h"
#include "document/feld_gruppe.h"
#include "document/feld_linie.h"
#include "document/feld_mengentext.h"
#include "document/feld_objekt.h"
#include "document/feld_shape.h"
#include "document/feld_text.h"
#include "document/field_tree.h"
#include "document/layout_karte.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"

#include <algorithm>
#include <map>

namespace {

// What the table knows about one kind. The two raw-data functions may stay empty, and
// ReadFieldRawData and WriteFieldRawData test for that before calling, whereas Create and Assign
// are called without a test and must be set.
struct TFieldKindEntry {
    TFieldConstructor Create;
    TFieldAssigner Assign;
    TFieldRawReader ReadRaw = {};
    TFieldRawWriter WriteRaw = {};
};

// The casts are unchecked, so both fields must really be of class T. CreateCopy ensures this for
// the target by building it from the same table entry, which it finds through the source's Kind.
template <typename T> void AssignAs(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<T&>(target).Assign(static_cast<const T&>(source));
}

// The table is built on the first call, so a registration made during start-up finds the built-in
// kinds already in it, whatever order the program's globals are initialised in. Keys are stored
// codes, not kinds: kind 1 is found under 0xFF00, kind 2 under 0xFF01.
std::map<int32_t, TFieldKindEntry>& FieldFactory()
{
    static std::map<int32_t, TFieldKindEntry> table {
        { FieldCodeOfKind(fkGroup),
            { [](TPreview* p) { return std::make_unique<TFeldGruppe>(p); }, AssignAs<TFeldGruppe> } },
        { FieldCodeOfKind(fkArea),
            { [](TPreview* p) { return std::make_unique<TFeldFlaeche>(nullptr, p, 0, 0); },
                AssignAs<TFeldFlaeche> } },
        { FieldCodeOfKind(fkText),
            { [](TPreview* p) { return std::make_unique<TFeldText>(nullptr, p, 0, 0); },
                AssignAs<TFeldText> } },
        { FieldCodeOfKind(fkPicture),
            { [](TPreview* p) { return std::make_unique<TFeldBild>(nullptr, p, 0, 0); },
                AssignAs<TFeldBild> } },
        { FieldCodeOfKind(fkQuantityText),
            { [](TPreview* p) { return std::make_unique<TFeldMengenText>(nullptr, p, 0, 0); },
                AssignAs<TFeldMengenText> } },
        { FieldCodeOfKind(fkLine),
            { [](TPreview* p) { return std::make_unique<TFeldLinie>(nullptr, p, 0, 0); },
                AssignAs<TFeldLinie> } },
        { FieldCodeOfKind(fkGraphic),
            { [](TPreview* p) { return std::make_unique<TFeldGrafik>(nullptr, p, 0, 0); },
                AssignAs<TFeldGrafik>, ReadGrafikRawData } },
        { FieldCodeOfKind(fkShape),
            { [](TPreview* p) { return std::make_unique<TFeldShape>(nullptr, p, 0, 0); },
                AssignAs<TFeldShape> } },
        { FieldCodeOfKind(fkObject),
            { [](TPreview* p) { return std::make_unique<TFeldObjekt>(nullptr, p, 0, 0); },
                AssignAs<TFeldObjekt>, ReadObjectFieldRawData, WriteObjectFieldRawData } },
        { FieldCodeOfKind(fkForm),
            { [](TPreview* p) { return std::make_unique<TFeldForm>(nullptr, p, 0, 0); },
                AssignAs<TFeldForm> } },
    };
    return table;
}

} // namespace

// A code that is already present has its entry replaced. For the kinds that CreateNewField lists
// in its switch this changes loading and copying but not the creation of new fields, which does
// not consult the table there.
void RegisterFieldKind(int32_t code, TFieldConstructor constructor, TFieldAssigner assigner,
    TFieldRawReader rawReader, TFieldRawWriter rawWriter)
{
    FieldFactory()[code]
        = { std::move(constructor), std::move(assigner), std::move(rawReader), std::move(rawWriter) };
}

// A kind with no entry or no reader consumes nothing from the stream. Reader and writer of a kind
// must therefore agree on the number of bytes, or the fields that follow are read from the wrong
// place.
void ReadFieldRawData(TFeldBasis& field, QIODevice& stream)
{
    const auto& table = FieldFactory();
    const auto it = table.find(FieldCodeOfKind(field.Kind));
    if (it != table.end() && it->second.ReadRaw)
        it->second.ReadRaw(field, stream);
}

void WriteFieldRawData(const TFeldBasis& field, QIODevice& stream)
{
    const auto& table = FieldFactory();
    const auto it = table.find(FieldCodeOfKind(field.Kind));
    if (it != table.end() && it->second.WriteRaw)
        it->second.WriteRaw(field, stream);
}

// The caller gets an exception for an unknown code, not null: the length of an unknown record
// cannot be told, so reading could not go on behind it.
std::unique_ptr<TFeldBasis> CreateFieldFromCode(int32_t code, TPreview* preview)
{
    const auto& table = FieldFactory();
    const auto it = table.find(code);
    if (it == table.end())
        throw EReadError(QStringLiteral("Unbekannter Feld-Typ!"));
    return it->second.Create(preview);
}

std::unique_ptr<TFeldBasis> CreateNewField(int kind, TLayoutBereich* area, TPreview* preview, REAL x, REAL y)
{
    switch (kind) {
    case fkText:
        return std::make_unique<TFeldText>(area, preview, x, y);
    case fkPicture:
        return std::make_unique<TFeldBild>(area, preview, x, y);
    case fkArea:
        return std::make_unique<TFeldFlaeche>(area, preview, x, y);
    case fkForm:
        return std::make_unique<TFeldForm>(area, preview, x, y);
    case fkLine:
        return std::make_unique<TFeldLinie>(area, preview, x, y);
    case fkGraphic:
        return std::make_unique<TFeldGrafik>(area, preview, x, y);
    case fkObject:
        return std::make_unique<TFeldObjekt>(area, preview, x, y);
    case fkQuantityText:
        return std::make_unique<TFeldMengenText>(area, preview, x, y);
    case fkShape:
        return std::make_unique<TFeldShape>(area, preview, x, y);
    // Groups have a table entry for loading and copying. Without this case the lookup below would
    // find it and hand out a group with no members.
    case fkGroup:
        return nullptr;
    default:
        break;
    }
    // Reached by kinds outside the switch, which exist only if they were registered. The factory
    // constructor takes no area or position, so both are set afterwards.
    const auto& table = FieldFactory();
    const auto it = table.find(FieldCodeOfKind(kind));
    if (kind < 1 || it == table.end())
        return nullptr;
    auto field = it->second.Create(preview);
    field->Bereich = area;
    // Positions are stored relative to the area's work rectangle while x and y are sheet units:
    // with x = 50 and WorkRect.X = 10, PosX becomes 40. Without an area x and y are not used, and
    // the field keeps the position its constructor gave it.
    if (area) {
        field->PosX = x - area->WorkRect.X;
        field->PosY = y - area->WorkRect.Y;
    }
    field->Recalc();
    return field;
}

// The copy belongs to the caller and is in no list and no tree. Area and position are set before
// Assign runs, so an assigner finds them in place; the two flags are cleared after it, so that
// nothing Assign sets in them survives.
std::unique_ptr<TFeldBasis> CreateCopy(const TFeldBasis& source)
{
    const auto& table = FieldFactory();
    const auto it = table.find(FieldCodeOfKind(source.Kind));
    if (it == table.end())
        return nullptr;
    auto copy = it->second.Create(source.Preview);
    copy->Bereich = source.Bereich;
    copy->PosX = source.PosX;
    copy->PosY = source.PosY;
    it->second.Assign(*copy, source);
    // The copy of a finished field is finished too: its first move must not resize it.
    copy->Dirty = false;
    copy->ResizePending = false;
    return copy;
}

// Null comes back for a null source as well as for a kind without a table entry.
std::unique_ptr<TFeldBasis> CreateCopyAt(const TFeldBasis* source, REAL dx, REAL dy)
{
    if (!source)
        return nullptr;
    auto copy = CreateCopy(*source);
    if (!copy)
        return nullptr;
    // The value -1 is a marker and not a distance, so a shift by exactly -1 cannot be asked for.
    // With PosX = 20 and Width = 80, dx = -1 gives 60, dx = 5 gives 25 and dx = 0 leaves 20.
    copy->SetPosX(source->PosX + (dx == -1 ? source->Width / 2 : dx));
    copy->SetPosY(source->PosY + (dy == -1 ? source->Height / 2 : dy));
    return copy;
}

// The code must be read first, because it decides which class reads the record behind it. Raw data
// is not part of the record and is fetched separately through ReadFieldRawData.
std::unique_ptr<TFeldBasis> ReadFieldWithCode(TReader& reader, TPreview* preview)
{
    auto field = CreateFieldFromCode(reader.ReadInteger(), preview);
    field->ReadFromReader(reader);
    return field;
}

// Every field takes at least its type code and a few values; a count beyond the bytes left
// is a damaged stream and must not reserve room for it.
int32_t ReadFieldCount(TReader& reader)
{
    const int32_t count = reader.ReadInteger();
    const qint64 remaining = reader.Remaining();
    // A negative Remaining means the length is unknown, and then only the sign of the count is
    // tested. With 10 bytes left, a count of 11 is refused and a count of 10 passes.
    if (count < 0 || (remaining >= 0 && count > remaining))
        throw EReadError(QStringLiteral("Ungültige Anzahl von Feldern."));
    return count;
}

TFelder::TFelder(TPreview* preview)
    : Preview(preview)
{
}

// The vector would free the fields by itself, but their tree nodes would stay behind; Clear
// removes those first.
TFelder::~TFelder()
{
    Clear();
}

// Compares addresses only and never looks into the field, so a pointer that is not in this list
// simply gives -1. Null gives -1 too, which the callers rely on for "no current field".
int TFelder::IndexOf(const TFeldBasis* field) const
{
    if (!field)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == field)
            return int(i);
    return -1;
}

void TFelder::Add(std::unique_ptr<TFeldBasis> field)
{
    if (field)
        m_items.push_back(std::move(field));
}

// Ownership passes to the caller, so ignoring the result destroys the field. A field that is not
// in the list gives null and changes nothing.
std::unique_ptr<TFeldBasis> TFelder::Remove(TFeldBasis* field)
{
    const int index = IndexOf(field);
    if (index < 0)
        return nullptr;
    RemoveFromTree(field);
    if (m_lastHit == field)
        m_lastHit = nullptr;
    auto owned = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return owned;
}

// Nodes go before the fields, because RemoveFromTree reads each field's Kind and TreeNode.
// FieldsClearing is held by the guard until the fields have been destroyed.
void TFelder::Clear()
{
    TFlagGuard clearing(FieldsClearing);
    for (const auto& field : m_items)
        RemoveFromTree(field.get());
    m_lastHit = nullptr;
    m_items.clear();
}

void TFelder::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(m_items.size()));
    for (const auto& field : m_items)
        field->WriteToWriter(writer);
}

// The count is checked before Clear, so a bad count throws while the present fields are still
// there; an error in a later record leaves the fields read up to then. Each field passes through
// ConvertOldQuantityText with the stream's minor version before it enters the list.
void TFelder::ReadFromReader(TReader& reader)
{
    const int32_t count = ReadFieldCount(reader);
    Clear();
    if (reader.Remaining() >= 0) // a sequential stream cannot vouch for the count
        m_items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        ProgressLine().StepIt();
        m_items.push_back(ConvertOldQuantityText(ReadFieldWithCode(reader, Preview), reader.Version.Minor));
    }
}

// Top-level object fields carry their embedded data behind the value stream; old files put
// the metafiles of graphic fields there first.
void TFelder::WriteRawObjectData(QIODevice& stream) const
{
    for (const auto& field : m_items)
        if (field->Kind == fkObject)
            WriteFieldRawData(*field, stream);
}

// Two passes are needed because old streams hold the data of all graphics before that of the
// objects. With the list object, graphic, a single pass would give the graphic's bytes to the
// object. Within a pass the list order must be the one used for writing.
void TFelder::ReadRawObjectData(QIODevice& stream, TDocVersion version)
{
    if (version.Minor <= 16)
        for (const auto& field : m_items)
            if (field->Kind == fkGraphic)
                ReadFieldRawData(*field, stream);
    for (const auto& field : m_items)
        if (field->Kind == fkObject)
            ReadFieldRawData(*field, stream);
}

// Starts below `current` if that field is itself hit, otherwise at the top. With fields 0, 1 and 2
// all under the point, no current field gives 2, then 2 gives 1, 1 gives 0, and 0 wraps round to
// 2.
TFeldBasis* TFelder::FieldAt(int x, int y, TFeldBasis* current, uint8_t areaKinds)
{
    const int top = GetCount() - 1;
    const int currentIndex = IndexOf(current);
    if (currentIndex >= 0 && current->HitTestForBereichKinds(x, y, areaKinds)) {
        m_lastHit = current;
        for (int i = currentIndex - 1; i >= 0; --i)
            if (m_items[size_t(i)]->HitTestForBereichKinds(x, y, areaKinds))
                return m_items[size_t(i)].get();
        // Nothing below was hit, so the search starts again at the top. It stops at `current`
        // itself, which is the answer when it is the only field under the point.
        for (int i = top; i >= currentIndex; --i)
            if (m_items[size_t(i)]->HitTestForBereichKinds(x, y, areaKinds))
                return m_items[size_t(i)].get();
        return current;
    }
    m_lastHit = nullptr;
    for (int i = top; i >= 0; --i)
        if (m_items[size_t(i)]->HitTestForBereichKinds(x, y, areaKinds))
            return m_items[size_t(i)].get();
    return nullptr;
}

TFeldBasis* TFelder::FieldForClick(int x, int y, TFeldBasis* focused, bool keepFocused, uint8_t areaKinds)
{
    if (keepFocused && focused && focused->HitTestForBereichKinds(x, y, areaKinds))
        return focused;
    return FieldAt(x, y, focused, areaKinds);
}

// `to` is the position in the finished list, since the insertion happens after the removal. Moving
// B from 1 to 3 in A, B, C, D leaves A, C, D first and then gives A, C, D, B. Both indices must be
// valid; the callers check that.
void TFelder::MoveField(int from, int to)
{
    auto field = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(field));
}

void TFelder::SendToBack(TFeldBasis* field)
{
    const int index = IndexOf(field);
    if (index <= 0)
        return;
    MoveField(index, 0);
    field->InvalidatePreview();
}

void TFelder::BringToFront(TFeldBasis* field)
{
    const int index = IndexOf(field);
    if (index < 0 || index == GetCount() - 1)
        return;
    MoveField(index, GetCount() - 1);
    field->InvalidatePreview();
}

// The two neighbours swap places, so the slot at `index` now holds the field that was below. Its
// preview is invalidated as well, because the overlap of both has changed.
void TFelder::SendBackward(TFeldBasis* field)
{
    const int index = IndexOf(field);
    if (index <= 0)
        return;
    MoveField(index, index - 1);
    field->InvalidatePreview();
    m_items[size_t(index)]->InvalidatePreview();
}

void TFelder::BringForward(TFeldBasis* field)
{
    const int index = IndexOf(field);
    if (index < 0 || index == GetCount() - 1)
        return;
    MoveField(index, index + 1);
    field->InvalidatePreview();
    m_items[size_t(index)]->InvalidatePreview();
}

// Wraps from the last field to the first: with three fields, index 2 gives (2 + 1) % 3 = 0. Null
// or a field outside the list starts at the first one.
TFeldBasis* TFelder::NextField(const TFeldBasis* field) const
{
    if (m_items.empty())
        return nullptr;
    const int index = IndexOf(field);
    return m_items[size_t(index < 0 ? 0 : (index + 1) % GetCount())].get();
}

// Index 0 and "not found" (-1) share one branch, and both lead to the last field.
TFeldBasis* TFelder::PrevField(const TFeldBasis* field) const
{
    if (m_items.empty())
        return nullptr;
    const int index = IndexOf(field);
    return m_items[size_t(index <= 0 ? GetCount() - 1 : index - 1)].get();
}

void TFelder::PaintFieldsOfBereich(
    TGPGraphics& graphics, const TPaintContext& context, const TLayoutBereich* area, bool turnedView)
{
    const bool mirror = turnedView && area && area->HeadOverOnSide;
    for (const auto& field : m_items) {
        if (field->Bereich != area)
            continue;
        ProgressLine().StepIt();
        field->Paint(graphics, context);
        // Mirrored after Paint and not before, so the painting works with the field's own
        // rectangles and the later hit tests with the mirrored ones.
        if (mirror) {
            field->FieldRect = area->MirrorRect(field->FieldRect);
            field->RefRect = area->MirrorRect(field->RefRect);
        }
    }
}

void TFelder::StartDecodingPicturesOf(const TLayoutBereich* area)
{
    for (const auto& field : m_items)
        if (auto* picture = dynamic_cast<TFeldBild*>(field.get()); picture && field->Bereich == area)
            picture->BildInfo->StartDecodingForPainting();
}

void TFelder::DrawHandlesOfBereich(
    QImage& screen, const QTransform& sheetToPixels, const TLayoutBereich* area)
{
    for (const auto& field : m_items)
        if (field->Selected && field->Bereich == area)
            field->DrawHandles(screen, sheetToPixels);
}

// The set has eight bits, hence the test for codes below 8 before the shift. A set of 5 (bits 0
// and 2) draws the handles of selected fields in areas with code 0 or 2. Fields without an area
// are passed over.
void TFelder::DrawHandlesForPositions(QImage& screen, const QTransform& sheetToPixels, uint8_t positionSet)
{
    for (const auto& field : m_items)
        if (field->Selected && field->Bereich && field->Bereich->PositionCode < 8
            && (positionSet & (1u << field->Bereich->PositionCode)))
            field->DrawHandles(screen, sheetToPixels);
}

void TFelder::ClearSourceNames()
{
    for (const auto& field : m_items)
        field->ClearSourceNames();
}

void TFelder::MarkStructuresUsed()
{
    for (const auto& field : m_items)
        field->MarkStructuresUsed();
}

void TFelder::InvalidateAll()
{
    for (const auto& field : m_items)
        field->ResetCache();
}

namespace {

// Groups are searched recursively, so a merge text in a group within a group is reached too. Texts
// of another TextKind keep their cache.
void RefreshSerialTextsOf(TFeldBasis& field)
{
    if (auto* text = dynamic_cast<TFeldText*>(&field)) {
        if (text->TextKind == tkMerge)
            text->ResetCache();
    } else if (auto* group = dynamic_cast<TFeldGruppe*>(&field)) {
        for (const auto& member : group->Members)
            RefreshSerialTextsOf(*member);
    }
}

} // namespace

void TFelder::RefreshSerialTexts()
{
    for (const auto& field : m_items)
        RefreshSerialTextsOf(*field);
}

// A field stays where it is if it has no area, if its sheet is not a TLayoutKarte, or if that
// sheet has no area of the new kind at the same position code. The tree node is updated only after
// a real change.
void TFelder::ReassignAreas(int kind)
{
    for (const auto& field : m_items) {
        if (!field->Bereich)
            continue;
        // The areas of the new kind are on the sheet the field lies on.
        const auto* sheet = dynamic_cast<const TLayoutKarte*>(&field->Bereich->Sheet());
        if (!sheet)
            continue;
        TLayoutBereich* target = sheet->GetBereichByPosition(field->Bereich->PositionCode, kind);
        if (target && target != field->Bereich) {
            field->SetBereich(target);
            field->UpdateTreeNode();
        }
    }
}

namespace {

// An empty caption also has a meaning for AddFieldToTree: fields of such a kind get no node at
// all.
QString TreeGroupCaption(int kind)
{
    switch (kind) {
    case fkGroup:
        return QStringLiteral("Gruppen");
    case fkText:
        return QStringLiteral("Texte");
    case fkPicture:
        return QStringLiteral("Bilder");
    case fkArea:
        return QStringLiteral("Flächen");
    case fkForm:
        return QStringLiteral("Formen");
    case fkLine:
        return QStringLiteral("Linien");
    case fkGraphic:
        return QStringLiteral("Grafiken");
    case fkObject:
        return QStringLiteral("Objekte");
    case fkFrame:
        return QStringLiteral("Rahmen");
    case fkQuantityText:
        return QStringLiteral("Mengentexte");
    case fkShape:
        return QStringLiteral("Shapes");
    case fkGraphicText:
        return QStringLiteral("Grafiktexte");
    default:
        return QString();
    }
}

// The order of the kinds' group nodes in the tree.
int TreeGroupSortKey(int kind)
{
    switch (kind) {
    case fkText:
        return 1;
    case fkGraphicText:
        return 2;
    case fkPicture:
        return 3;
    case fkArea:
        return 4;
    case fkForm:
        return 5;
    case fkShape:
        return 6;
    case fkLine:
        return 7;
    case fkGraphic:
        return 8;
    case fkObject:
        return 9;
    case fkFrame:
        return 10;
    case fkGroup:
    case fkQuantityText:
        return 11;
    default:
        return 0;
    }
}

} // namespace

// Does nothing without an installed tree. The field should have no node yet, as TreeNode is
// overwritten here; RebuildTree removes the old nodes first for this reason.
void TFelder::AddFieldToTree(TFeldBasis* field)
{
    TFieldTree* tree = GetFieldTree();
    const QString caption = field ? TreeGroupCaption(field->Kind) : QString();
    if (!tree || caption.isEmpty())
        return;
    TGroupNode& group = m_groupNodes[field->Kind];
    if (!group.Node) {
        // Before the first group node of a greater key; equal keys keep their order of creation.
        const int key = TreeGroupSortKey(field->Kind);
        // With texts (1) and lines (7) present, a first picture (3) finds the lines and goes
        // before them. A shared key such as 11 is not greater than itself, so the later kind lands
        // behind the earlier one.
        auto next = std::find_if(m_groupOrder.begin(), m_groupOrder.end(),
            [key](uint8_t kind) { return TreeGroupSortKey(kind) > key; });
        // The neighbour's node must be fetched before the insert below, which invalidates `next`.
        // Both steps use the same place, so m_groupOrder stays equal to the order in the tree.
        TFieldTreeNode* before = next == m_groupOrder.end() ? nullptr : m_groupNodes[*next].Node;
        group.Node = tree->AddNode(nullptr, nullptr, before);
        m_groupOrder.insert(next, field->Kind);
        tree->SetCaption(group.Node, caption);
        tree->SetImageIndex(group.Node, FieldKindTreeImage(field->Kind));
        group.Children = 0;
    }
    field->TreeNode = tree->AddNode(group.Node, field, nullptr);
    ++group.Children;
    if (field->Selected)
        tree->SetSelected(field->TreeNode, true);
    field->UpdateTreeNode();
}

// Safe to repeat, as a field without a node is left alone. If the tree is gone, only the field's
// pointer is reset. The last child of a kind takes its group node with it, and the kind leaves
// m_groupOrder, so the next field of that kind creates the group anew.
void TFelder::RemoveFromTree(TFeldBasis* field)
{
    TFieldTree* tree = GetFieldTree();
    if (!field || !field->TreeNode)
        return;
    if (tree) {
        tree->RemoveNode(field->TreeNode);
        if (field->Kind < m_groupNodes.size()) {
            TGroupNode& group = m_groupNodes[field->Kind];
            if (group.Node && --group.Children <= 0) {
                tree->RemoveNode(group.Node);
                group = {};
                std::erase(m_groupOrder, field->Kind);
            }
        }
    }
    field->TreeNode = nullptr;
}

// Forgets the pointers and counts but removes nothing from the tree itself.
void TFelder::ClearTreeGroupNodes()
{
    m_groupNodes.fill({});
    m_groupOrder.clear();
}

// Without a tree this just detaches the fields from their nodes. Nodes are appended in list order,
// so within a group the lowest field comes first.
void TFelder::RebuildTree()
{
    for (const auto& field : m_items)
        RemoveFromTree(field.get());
    ClearTreeGroupNodes();
    if (!GetFieldTree())
        return;
    for (const auto& field : m_items)
        AddFieldToTree(field.get());
}
