/*
 * Lets several fields act as one while each stays a complete field owned by Members. Members keep
 * positions in the area's coordinates, not relative to the group, so every change of the group's
 * frame has to be carried over to them. The setters and the alignment methods do this at once,
 * whereas MoveBy and ResizeByHandle record the starting frame and NormalizeGeometry later maps the
 * members from it to the final one. Reading, writing, painting and most queries pass through the
 * members, and so recurse into nested groups.
 */
#include "document/feld_gruppe.h"

#include "base/rounding.h"
#include "document/feld_mengentext.h"
#include "document/feld_objekt.h"
#include "document/felder.h"
#include "document/selection.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"

#include <algorithm>

namespace {

// Groups being read, from the outermost one: a file, snapshot or clipboard block of deeply
// nested groups must give an error, not exhaust the stack.
int GroupsBeingRead = 0;

class TNestingLevel {
public:
    TNestingLevel()
    {
        // With a limit of 64, the 64th level still enters and the 65th throws. The throw comes
        // before the increment, and a failed constructor runs no destructor, so the count stays
        // balanced.
        if (GroupsBeingRead >= MaxGroupNesting)
            throw EReadError(
                QStringLiteral("Die Gruppen sind zu tief ineinander verschachtelt (mehr als %1 Ebenen).")
                    .arg(MaxGroupNesting));
        ++GroupsBeingRead;
    }
    ~TNestingLevel() { --GroupsBeingRead; }
    // A copy would lower the count a second time when destroyed.
    TNestingLevel(const TNestingLevel&) = delete;
    TNestingLevel& operator=(const TNestingLevel&) = delete;
};

REAL Rounded(double value)
{
    return REAL(RoundHalfEven(value));
}

} // namespace

TFeldGruppe::TFeldGruppe(TPreview* preview)
    : TFeldBasis(nullptr, preview, 0, 0)
{
    Kind = fkGroup;
}

TFeldGruppe::~TFeldGruppe() = default;

QString TFeldGruppe::GetKindName() const
{
    return QStringLiteral("Gruppe (%1 Objekte)").arg(Members.size());
}

void TFeldGruppe::SetBereich(TLayoutBereich* bereich)
{
    if (bereich == Bereich)
        return;
    for (const auto& member : Members)
        member->SetBereich(bereich);
    TFeldBasis::SetBereich(bereich);
}

void TFeldGruppe::MoveMembersX(REAL dx)
{
    for (const auto& member : Members)
        member->SetPosX(member->PosX + dx);
}

void TFeldGruppe::MoveMembersY(REAL dy)
{
    for (const auto& member : Members)
        member->SetPosY(member->PosY + dy);
}

void TFeldGruppe::SetPosX(REAL value)
{
    // The shift needs the old PosX, so the members move before the base class stores the new one.
    // From 100 to 150, a member at 130 goes to 180.
    if (value != PosX)
        MoveMembersX(value - PosX);
    TFeldBasis::SetPosX(value);
}

void TFeldGruppe::SetPosY(REAL value)
{
    if (value != PosY)
        MoveMembersY(value - PosY);
    TFeldBasis::SetPosY(value);
}

// A group of no width has no proportions to keep: it takes the size, its members stay.
void TFeldGruppe::SetWidth(REAL value)
{
    // Offsets and widths scale by value / Width, so the old Width must stand until the loop is
    // done. For a group at 100 with width 200, a new width of 400 takes a member at 150 with width
    // 50 to position 200 and width 100.
    if (value != Width && Width > 0) {
        for (const auto& member : Members) {
            member->SetPosX(PosX + value * (member->PosX - PosX) / Width);
            member->SetWidth(value * member->Width / Width);
        }
    }
    TFeldBasis::SetWidth(value);
}

void TFeldGruppe::SetHeight(REAL value)
{
    if (value != Height && Height > 0) {
        for (const auto& member : Members) {
            member->SetPosY(PosY + value * (member->PosY - PosY) / Height);
            member->SetHeight(value * member->Height / Height);
        }
    }
    TFeldBasis::SetHeight(value);
}

void TFeldGruppe::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FieldCodeOfKind(fkGroup));
    TFeldBasis::WriteToWriter(writer);
    writer.WriteInteger(int32_t(Members.size()));
    for (const auto& member : Members) {
        member->WriteToWriter(writer);
        // Members keep their embedded objects inside the value stream.
        if (const auto* object = dynamic_cast<const TFeldObjekt*>(member.get()))
            object->WriteObjectBlock(writer);
        else if (member->Kind == fkObject)
            WriteFieldRawData(*member, *writer.Stream());
    }
}

void TFeldGruppe::ReadFromReader(TReader& reader)
{
    // Held until the method returns or throws, so it covers the nested groups that
    // ReadFieldWithCode reads below.
    const TNestingLevel level;
    TFeldBasis::ReadFromReader(reader);
    const int32_t count = ReadFieldCount(reader);
    Members.clear();
    if (reader.Remaining() >= 0) // a sequential stream cannot vouch for the count
        Members.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // A member's raw block lies directly behind its values, so it must be read before the next
        // member, or the stream would be out of step.
        auto member = ReadFieldWithCode(reader, Preview);
        // Objects keep their block in every version, graphics only up to minor 16.
        if (auto* object = dynamic_cast<TFeldObjekt*>(member.get()))
            object->ReadObjectBlock(reader);
        else if (member->Kind == fkObject || (member->Kind == fkGraphic && reader.Version.Minor <= 16))
            ReadFieldRawData(*member, *reader.Stream());
        // The conversion takes the field over and may hand back a different one, so it follows the
        // reading of the raw block.
        Members.push_back(ConvertOldQuantityText(std::move(member), reader.Version.Minor));
    }
}

int TFeldGruppe::GetObjectCount() const
{
    // The group itself adds nothing: an empty group counts 0.
    int count = 0;
    for (const auto& member : Members)
        count += member->GetObjectCount();
    return count;
}

// A copy, a pasted group or one just made by the group command may still carry the flags of
// its construction; the start is recorded whenever none is, so the members always follow.
void TFeldGruppe::RecordStart()
{
    if (m_startRecorded)
        return;
    m_startRecorded = true;
    StartPosX = PosX;
    StartPosY = PosY;
    StartWidth = Width;
    StartHeight = Height;
}

void TFeldGruppe::MoveBy(bool turnedView, REAL dx, REAL dy)
{
    // A step of zero records no start, so NormalizeGeometry then has nothing to rescale.
    if (dx == 0 && dy == 0)
        return;
    RecordStart();
    TFeldBasis::MoveBy(turnedView, dx, dy);
}

void TFeldGruppe::ResizeByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy)
{
    if (dx == 0 && dy == 0)
        return;
    RecordStart();
    TFeldBasis::ResizeByHandle(edges, turnedView, dx, dy);
}

void TFeldGruppe::NormalizeGeometry(bool turnedView)
{
    // The base class settles the group's final frame first; the members are then mapped to it from
    // the recorded one. With a start at 100 and width 200 and an end at 120 and width 400, a
    // member at 150 with width 50 gets width 50 / 200 * 400 = 100 and position 50 / 200 * 400 +
    // 120 = 220. A start width of 0 skips the step and avoids the division.
    TFeldBasis::NormalizeGeometry(turnedView);
    if (StartWidth > 0) {
        for (const auto& member : Members) {
            member->SetWidth(Rounded(double(member->Width) / StartWidth * Width));
            member->SetPosX(Rounded(double(member->PosX - StartPosX) / StartWidth * Width) + PosX);
        }
    }
    if (StartHeight > 0) {
        for (const auto& member : Members) {
            member->SetHeight(Rounded(double(Height) * member->Height / StartHeight));
            member->SetPosY(Rounded(double(member->PosY - StartPosY) / StartHeight * Height) + PosY);
        }
    }
    // Zero marks the start as used up, so a second call does not scale the members again.
    StartWidth = 0;
    StartHeight = 0;
    m_startRecorded = false;
}

void TFeldGruppe::Paint(TGPGraphics& graphics, const TPaintContext& context)
{
    for (const auto& member : Members)
        member->Paint(graphics, context);
    Recalc();
}

TFeldBasis* TFeldGruppe::Ungroup(TFelder& list, TSelection& selection)
{
    TFeldBasis* first = Members.empty() ? nullptr : Members.front().get();
    for (auto& member : Members) {
        // The plain pointer is taken before the move empties the member; the list owns the field
        // afterwards. Its position needs no conversion, being in the area's coordinates already.
        TFeldBasis* field = member.get();
        list.Add(std::move(member));
        selection.SelectField(field, false);
        list.AddFieldToTree(field);
    }
    Members.clear();
    return first;
}

void TFeldGruppe::CheckNesting(const std::vector<TFeldBasis*>& fields)
{
    int deepest = 0;
    for (const TFeldBasis* field : fields)
        if (const auto* member = dynamic_cast<const TFeldGruppe*>(field))
            deepest = std::max(deepest, member->NestingDepth());
    // The new group adds a level of its own: members 63 deep give 64 and pass, members 64 deep are
    // refused. Fields that are no groups count as 0.
    if (deepest >= MaxGroupNesting)
        throw Exception(
            QStringLiteral("Gruppen können höchstens %1 Ebenen tief ineinander verschachtelt werden.")
                .arg(MaxGroupNesting));
}

int TFeldGruppe::NestingDepth() const
{
    int deepest = 0;
    for (const auto& member : Members)
        if (const auto* group = dynamic_cast<const TFeldGruppe*>(member.get()))
            deepest = std::max(deepest, group->NestingDepth());
    return deepest + 1;
}

void TFeldGruppe::ClearSourceNames()
{
    for (const auto& member : Members)
        member->ClearSourceNames();
}

void TFeldGruppe::MarkStructuresUsed()
{
    for (const auto& member : Members)
        member->MarkStructuresUsed();
}

void TFeldGruppe::ResetCache()
{
    for (const auto& member : Members)
        member->ResetCache();
}

void TFeldGruppe::Assign(const TFeldGruppe& source)
{
    if (&source == this)
        return;
    TFeldBasis::Assign(source);
    // A member for which CreateCopy returns nothing is left out of the copy.
    for (const auto& member : source.Members)
        if (auto copy = CreateCopy(*member))
            Members.push_back(std::move(copy));
}

void TFeldGruppe::AddUsedFont(QStringList& fonts)
{
    for (const auto& member : Members)
        member->AddUsedFont(fonts);
}

// Stops at the first match and gives false for an empty group. Nested groups answer for their own
// members through the same virtual calls.
template <typename Pred> bool TFeldGruppe::AnyMember(Pred pred) const
{
    for (const auto& member : Members)
        if (pred(*member))
            return true;
    return false;
}

bool TFeldGruppe::NeedsAltClipFormat() const
{
    return AnyMember([](const TFeldBasis& f) { return f.NeedsAltClipFormat(); });
}

bool TFeldGruppe::IsFlagged() const
{
    return AnyMember([](const TFeldBasis& f) { return f.IsFlagged(); });
}

bool TFeldGruppe::HasOleObject() const
{
    return AnyMember([](const TFeldBasis& f) { return f.HasOleObject(); });
}

// The group aligns as one; its members follow the change of its absolute edge.
template <typename Op> void TFeldGruppe::AlignHorz(Op op)
{
    // The edge is taken by GetPosXAbs on both sides of the operation, so the shift also holds if
    // the anchor changes. An edge going from 100 to 20 moves the members by -80.
    const REAL before = GetPosXAbs();
    op();
    MoveMembersX(GetPosXAbs() - before);
}

template <typename Op> void TFeldGruppe::AlignVert(Op op)
{
    const REAL before = GetPosYAbs();
    op();
    MoveMembersY(GetPosYAbs() - before);
}

void TFeldGruppe::AlignLeftInArea(bool alignText)
{
    AlignHorz([&] { TFeldBasis::AlignLeftInArea(alignText); });
}

void TFeldGruppe::CenterHorzInArea(bool alignText)
{
    AlignHorz([&] { TFeldBasis::CenterHorzInArea(alignText); });
}

void TFeldGruppe::AlignRightInArea(bool alignText)
{
    AlignHorz([&] { TFeldBasis::AlignRightInArea(alignText); });
}

void TFeldGruppe::AlignTopInArea(bool alignText)
{
    AlignVert([&] { TFeldBasis::AlignTopInArea(alignText); });
}

void TFeldGruppe::CenterVertInArea(bool alignText)
{
    AlignVert([&] { TFeldBasis::CenterVertInArea(alignText); });
}

void TFeldGruppe::AlignBottomInArea(bool alignText)
{
    AlignVert([&] { TFeldBasis::AlignBottomInArea(alignText); });
}

std::unique_ptr<TFeldGruppe> TFeldGruppe::CreateFromFields(
    const std::vector<TFeldBasis*>& fields, TFelder& list)
{
    if (fields.empty())
        return nullptr;
    const TFeldBasis& first = *fields.front();
    auto group = std::make_unique<TFeldGruppe>(first.Preview);
    group->Bereich = first.Bereich;
    REAL left = first.GetPosXAbs();
    REAL top = first.GetPosYAbs();
    REAL right = left + first.Width;
    REAL bottom = top + first.Height;
    std::vector<TFeldBasis*> chosen;
    // Walking the list instead of the selection gives the members painting order, whatever order
    // they were selected in. Fields on other areas are passed over.
    for (int i = 0; i < list.GetCount(); ++i) {
        TFeldBasis* field = list.Items(i);
        if (field->Bereich == first.Bereich && std::find(fields.begin(), fields.end(), field) != fields.end())
            chosen.push_back(field);
    }
    // Checked before the first field is altered, so an error leaves the fields and the list as
    // they were.
    CheckNesting(chosen);
    for (TFeldBasis* field : chosen) {
        // The absolute position is read before the anchors change, then stored as the plain one.
        // The bounds grow alongside: fields spanning 10 to 30 and 50 to 90 give left 10 and width
        // 80.
        const REAL x = field->GetPosXAbs();
        const REAL y = field->GetPosYAbs();
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + field->Width);
        bottom = std::max(bottom, y + field->Height);
        field->PosX = x;
        field->PosY = y;
        field->AnchorH = akAbsolute;
        field->AnchorV = akAbsolute;
        field->FitWidth = false;
        field->FitHeight = false;
    }
    // Remove hands over ownership, so from here the group keeps the fields alive.
    for (TFeldBasis* field : chosen)
        group->Members.push_back(list.Remove(field));
    // Assigned directly, because SetPosX and SetWidth would shift and scale members that already
    // stand in their places.
    group->PosX = left;
    group->PosY = top;
    group->Width = right - left;
    group->Height = bottom - top;
    group->Recalc();
    // A complete field: the first move must not take it for one still being drawn.
    group->Dirty = false;
    group->ResizePending = false;
    group->IsNew = false;
    return group;
}
