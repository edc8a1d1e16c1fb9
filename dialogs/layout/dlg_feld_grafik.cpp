/*
 * Lets the user give a graphic field its metafile, from the clipboard or from a file, and choose
 * how it fits the field. Execute goes through the one instance kept by Class() into the base
 * class's Run. BeforeShow sets the state of the clipboard button, may open the file dialog at
 * once, and starts watching the clipboard; BeforeFinish ends the watch. Both buttons change the
 * bound field directly and then report it through FieldChanged. The shared pages and their loading
 * come from TDlgFeldGrafikObjekt.
 */
#include "dialogs/layout/dlg_feld_grafik.h"

#include "base/ext_clipboard.h"
#include "base/program_state.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "document/feld_grafik.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int GraphicFieldHelpContext = 59;

// Returns the slot by reference so that SetFileDialogRunner can fill it. An empty std::function,
// the initial state, means that the real dialog runs.
TDlgFeldGrafik::TFileDialogRunner& FileDialogRunner()
{
    static TDlgFeldGrafik::TFileDialogRunner runner;
    return runner;
}

// An installed runner replaces exec() completely and receives the dialog with folder, filter and
// preselected file already set. Cancelling and an empty selection both come back as an empty
// string, which the caller takes as "no change".
QString RunFileDialog(QFileDialog& dialog)
{
    if (const auto& runner = FileDialogRunner())
        return runner(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

void TDlgFeldGrafik::SetFileDialogRunner(TFileDialogRunner runner)
{
    FileDialogRunner() = std::move(runner);
}

TDlgFeldClass& TDlgFeldGrafik::Class()
{
    // The lambda runs once, on the first call. Create can reach the private constructor because it
    // is written inside a member function.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldGrafik); };
        return state;
    }();
    return cls;
}

TDlgFeldGrafik& TDlgFeldGrafik::Instance()
{
    // The downcast holds because this class state's Create makes a TDlgFeldGrafik.
    return static_cast<TDlgFeldGrafik&>(Class().GetInstance());
}

bool TDlgFeldGrafik::Execute(TFeldGrafik* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldGrafik::TDlgFeldGrafik()
{
    setObjectName(QStringLiteral("DlgFeldGrafik"));
    setWindowTitle(QStringLiteral("Eigenschaften des Grafik-Feldes:"));
    SetHelpContext(GraphicFieldHelpContext);

    // This page has to be added first: TabGrafikInfos is 0, and the pages of AddSharedPages count
    // on the indices 1 to 3.
    TSGrafikInfos = AddPage(QStringLiteral("Eigenschaften der Grafik"), 59);
    TSGrafikInfos->setObjectName(QStringLiteral("TSGrafikInfos"));
    auto* infos = new QVBoxLayout(TSGrafikInfos);
    infos->setContentsMargins(10, 10, 10, 10);
    infos->setSpacing(10);
    infos->addWidget(MakeDisplayGroup(
        TSGrafikInfos, QStringLiteral("Anzeige der Grafik:"), QStringLiteral("Komplett ausfüllend")));
    BtnZwischenablage = new TImgButton(bkCustom, QStringLiteral("Grafik aus Zwischenablage"), TSGrafikInfos);
    BtnZwischenablage->setObjectName(QStringLiteral("BtnZwischenablage"));
    // Stays disabled until BeforeShow asks the clipboard through ClipboardChanged.
    BtnZwischenablage->setEnabled(false);
    BtnDatei = new TImgButton(bkCustom, QStringLiteral("Grafik aus Datei laden ..."), TSGrafikInfos);
    BtnDatei->setObjectName(QStringLiteral("BtnDatei"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnZwischenablage);
    buttons->addWidget(BtnDatei);
    buttons->addStretch();
    infos->addLayout(buttons);
    infos->addStretch();
    AddSharedPages();

    // Runs after all pages exist. The field handed over is of this dialog's own kind, which the
    // unchecked casts in GrafikField and AssignField rely on.
    FormCreate(std::make_unique<TFeldGrafik>(nullptr, nullptr, 0, 0));

    BtnZwischenablage->OnClick = [this](QObject*) { BtnZwischenablageClick(); };
    BtnDatei->OnClick = [this](QObject*) { BtnDateiClick(); };
}

TFeldGrafik* TDlgFeldGrafik::GrafikField() const
{
    return static_cast<TFeldGrafik*>(Field());
}

void TDlgFeldGrafik::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<TFeldGrafik&>(target).Assign(static_cast<const TFeldGrafik&>(source));
}

bool TDlgFeldGrafik::ReadStretch() const
{
    return GrafikField()->Stretch;
}

void TDlgFeldGrafik::WriteStretch(bool stretch)
{
    GrafikField()->Stretch = stretch;
}

void TDlgFeldGrafik::LoadControls()
{
    // Under this scope the handlers that test Loading() do not write the loaded values back as if
    // the user had entered them.
    TLoadingScope loading(*this);
    LoadSharedControls();
}

void TDlgFeldGrafik::ClipboardChanged()
{
    BtnZwischenablage->setEnabled(ExtClipboard().HasMetafile());
}

void TDlgFeldGrafik::BtnZwischenablageClick()
{
    TFeldGrafik* field = GrafikField();
    // Asks the clipboard again instead of relying on the button's state, so a click with nothing
    // usable there leaves the field as it is.
    if (!field || !ExtClipboard().HasMetafile())
        return;
    field->PasteFromClipboard();
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldGrafik::BtnDateiClick()
{
    TFeldGrafik* field = GrafikField();
    if (!field)
        return;
    QFileDialog dialog(this, QStringLiteral("Grafik aus Datei laden ..."));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("emf"));
    dialog.setSizeGripEnabled(true);
    SetStoredFileFilter(dialog, MetafileFileFilter);
    // Folder and name are joined without adding a separator, so the folder must end with one. With
    // an empty Folder, FileName "a.emf" and GraphicsFolder "C:/Pics/", the dialog opens in
    // "C:/Pics/" with "C:/Pics/a.emf" selected. When the field has neither folder nor name,
    // GraphicsFolder merely sets the starting place.
    if (!field->Folder.isEmpty() || !field->FileName.isEmpty()) {
        const QString folder = field->Folder.isEmpty() ? GraphicsFolder : field->Folder;
        dialog.setDirectory(folder);
        dialog.selectFile(folder + field->FileName);
    } else if (!GraphicsFolder.isEmpty()) {
        dialog.setDirectory(GraphicsFolder);
    }
    const QString chosen = RunFileDialog(dialog);
    // Cancelled: the field keeps its graphic, and no change is reported.
    if (chosen.isEmpty())
        return;
    // A file that is gone by now keeps the metafile the field holds; it takes the name.
    field->SetFileName(chosen);
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldGrafik::BeforeShow()
{
    // Comes first because the next test reads the enabled state this call sets.
    ClipboardChanged();
    if (!GrafikField()->HasData() && !BtnZwischenablage->isEnabled())
        BtnDateiClick();
    // Watching the clipboard while the dialog shows stands for the clipboard viewer chain.
    if (!m_clipboardWatch)
        m_clipboardWatch = connect(
            QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ClipboardChanged(); });
}

void TDlgFeldGrafik::BeforeFinish(int modalResult)
{
    // The instance lives on between runs, so without this the handler would keep running while the
    // dialog is closed.
    disconnect(m_clipboardWatch);
    // A default-built connection tests as false, which lets the next BeforeShow connect again.
    m_clipboardWatch = {};
    // The base class then detaches the border, fill and shadow frames from the field.
    TDlgFeldGrafikObjekt::BeforeFinish(modalResult);
}

void FillFeldGrafikTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldGrafik::Class(), menu);
}
