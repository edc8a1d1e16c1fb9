/*
 * Shows which object a field holds and lets the user remove it or change how it is fitted. The
 * constructor adds the object page before the shared pages, then calls FormCreate and attaches the
 * one active button. LoadControls fills m_object from the field; removal goes the other way, from
 * m_object through ObjectChanged into the field. The stretch setting bypasses that copy and is
 * read from and written to the field directly.
 */
#include "dialogs/layout/dlg_feld_objekt.h"

#include "base/program_state.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_objekt_core.h"
#include "document/feld_objekt.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ObjectFieldHelpContext = 6;

QString NoServerHint()
{
    return QStringLiteral(
        "Eingebettete Objekte anderer Programme können hier nur erhalten und angezeigt werden. "
        "Einfügen, Erzeugen und Bearbeiten solcher Objekte ist nicht möglich.");
}

} // namespace

TDlgFeldClass& TDlgFeldObjekt::Class()
{
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldObjekt); };
        return state;
    }();
    return cls;
}

TDlgFeldObjekt& TDlgFeldObjekt::Instance()
{
    return static_cast<TDlgFeldObjekt&>(Class().GetInstance());
}

bool TDlgFeldObjekt::Execute(TFeldObjekt* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldObjekt::TDlgFeldObjekt()
{
    setObjectName(QStringLiteral("DlgFeldObjekt"));
    setWindowTitle(QStringLiteral("Eigenschaften des Objekt-Feldes:"));
    SetHelpContext(ObjectFieldHelpContext);

    TSObjektInfos = AddPage(QStringLiteral("Eigenschaften des Objektes"), 6);
    TSObjektInfos->setObjectName(QStringLiteral("TSObjektInfos"));
    auto* infos = new QVBoxLayout(TSObjektInfos);
    infos->setContentsMargins(10, 10, 10, 10);
    infos->setSpacing(10);
    infos->addWidget(MakeDisplayGroup(TSObjektInfos, QStringLiteral("Anzeige des Objektes:"),
        QStringLiteral("Komplett ausfüllend (sofern möglich)")));
    const auto button = [this](const QString& caption, const char* name) {
        auto* b = new TImgButton(bkCustom, caption, TSObjektInfos);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnZwischenablage = button(QStringLiteral("Objekt aus Zwischenablage einfügen"), "BtnZwischenablage");
    BtnDatei = button(QStringLiteral("Neues Objekt erzeugen und einfügen ..."), "BtnDatei");
    BtnBearbeiten = button(QStringLiteral("Objekt bearbeiten ..."), "BtnBearbeiten");
    BtnLoeschen = button(QStringLiteral("Objekt entfernen"), "BtnLoeschen");
    int width = 0;
    // The widest caption sets the width of all four buttons, with 24 pixels added. Hints of 180,
    // 210, 150 and 140 would make each button 234 wide.
    for (TImgButton* b : { BtnZwischenablage, BtnDatei, BtnBearbeiten, BtnLoeschen })
        width = std::max(width, b->sizeHint().width() + 24);
    for (TImgButton* b : { BtnZwischenablage, BtnDatei, BtnBearbeiten, BtnLoeschen }) {
        b->setFixedWidth(width);
        infos->addWidget(b);
    }
    // There is no program to hand an object to: these stay disabled for good.
    for (TImgButton* b : { BtnZwischenablage, BtnDatei, BtnBearbeiten }) {
        b->setEnabled(false);
        b->setToolTip(NoServerHint());
    }
    LbNurAnzeigen = new QLabel(NoServerHint(), TSObjektInfos);
    LbNurAnzeigen->setObjectName(QStringLiteral("LbNurAnzeigen"));
    LbNurAnzeigen->setWordWrap(true);
    LbNurAnzeigen->setMaximumWidth(420);
    infos->addWidget(LbNurAnzeigen);
    infos->addStretch();
    AddSharedPages();

    FormCreate(std::make_unique<TFeldObjekt>(nullptr, nullptr, 0, 0));

    // Attached after FormCreate, so the button can't reach BtnLoeschenClick while the form is
    // still being set up.
    BtnLoeschen->OnClick = [this](QObject*) { BtnLoeschenClick(); };
}

// Null when no field is being edited. ObjectChanged tests for that; ReadStretch, WriteStretch and
// LoadControls don't and need a field to be set.
TFeldObjekt* TDlgFeldObjekt::ObjektField() const
{
    return static_cast<TFeldObjekt*>(Field());
}

void TDlgFeldObjekt::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    // The casts aren't checked, so both fields must be object fields.
    static_cast<TFeldObjekt&>(target).Assign(static_cast<const TFeldObjekt&>(source));
}

bool TDlgFeldObjekt::ReadStretch() const
{
    return ObjektField()->StretchObject;
}

void TDlgFeldObjekt::WriteStretch(bool stretch)
{
    ObjektField()->StretchObject = stretch;
}

void TDlgFeldObjekt::ShowObjectState()
{
    // Depends on m_object alone, so it must be called after each change of it; otherwise the
    // button and the caption would still describe the previous object.
    BtnLoeschen->setEnabled(!m_object.isEmpty());
    setWindowTitle(ObjektCaption(StoredObjectProgId(m_object)));
}

void TDlgFeldObjekt::LoadControls()
{
    // Covers the whole fill, so setting the controls counts as loading and not as input from the
    // user.
    TLoadingScope loading(*this);
    LoadSharedControls();
    // Reset comes here too and brings the restored object back into the dialog's copy.
    m_object = ObjektField()->ObjectData();
    ShowObjectState();
}

void TDlgFeldObjekt::ObjectChanged()
{
    // Only a dialog that is running has a field to follow it.
    TFeldObjekt* field = ObjektField();
    if (!field)
        return;
    // The data is set before FieldChanged, so the update it asks for already finds the new object.
    field->SetObjectData(m_object);
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldObjekt::BtnLoeschenClick()
{
    // With nothing to remove, the field isn't marked as changed. Otherwise the copy is emptied
    // first, since both calls below read it: one disables the button and the other passes the
    // empty data to the field.
    if (m_object.isEmpty())
        return;
    m_object.clear();
    ShowObjectState();
    ObjectChanged();
}

void FillFeldObjektTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldObjekt::Class(), menu);
}
