/*
 * Edits a graphic font in a scrolling grid of frames, one per character slot, with two spacing
 * inputs above. Load copies the font's characters into the frames, where pictures are loaded,
 * dropped, removed and given marker positions; the font itself stays untouched until "Übernehmen".
 * Then ApplyTo writes the frames back, the font is saved, and the changed hook runs before removed
 * characters are freed, because fields may still point at them. "Grafiken zuordnen" takes a detour
 * through a temporary font and brings its result back into the frames.
 */
#include "dialogs/pictures/graphic_font_editor.h"

#include "base/image_loaders.h"
#include "controls/ext_dlg.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/scroll_box.h"
#include "dialogs/pictures/graphic_font_chars.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "platform/filer/exceptions.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Frames of 146 pixels at a pitch of 150 leave a gap of 4 between neighbours.
constexpr int FramePitch = 150;
constexpr int FrameSize = 146;
constexpr int FramesPerRow = 6;

std::function<void()>& ChangedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Characters a save removed while no hook could tell the fields to let go of them.
std::vector<std::unique_ptr<TGFCharInfo>>& KeptCharacters()
{
    // Allocated once and not deleted, so the kept characters remain valid even while static
    // objects are destroyed at exit.
    static auto* kept = new std::vector<std::unique_ptr<TGFCharInfo>>;
    return *kept;
}

QByteArray AsPng(const QByteArray& bytes)
{
    const auto bitmap = LoadGPBitmapFromBytes(bytes);
    if (!bitmap || bitmap->Image().isNull())
        return bytes; // left as it is: the frame shows it cannot be decoded
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    bitmap->Image().save(&buffer, "PNG");
    return png;
}

TCustomLabel* MakeLabel(const QString& caption, QWidget* parent)
{
    auto* label = new TCustomLabel(parent);
    label->SetCaption(caption);
    label->setMinimumSize(label->sizeHint()); // the label's own minimum is empty
    return label;
}

TFloatInput* MakeInput(double min, double max, QWidget* parent)
{
    auto* input = new TFloatInput(parent);
    input->SetMin(min);
    input->SetMax(max);
    input->SetIncrement(1);
    input->SetPrecision(1);
    input->setFixedWidth(80);
    return input;
}

} // namespace

// The frame's paint box: it only forwards painting and the mouse to its frame.
class TCharPaintBox : public QWidget {
public:
    TCharPaintBox(TFraGraphicsFonts* frame, QWidget* parent)
        : QWidget(parent)
        , m_frame(frame)
    {
        // Without tracking, moves arrive only while a button is held, and the cursor could not
        // change over a marker handle before the press.
        setMouseTracking(true);
        setObjectName(QStringLiteral("PBZeichen"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_frame->Paint(painter);
    }
    void resizeEvent(QResizeEvent*) override { m_frame->LayoutMarkers(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_frame->MouseDown(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event names no single button, so the held state has to come from buttons().
        m_frame->MouseMove(event->position().toPoint(), event->buttons() & Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_frame->Markers().EndDrag(); }

private:
    TFraGraphicsFonts* m_frame;
};

QString& GraphicFontPictureFolder()
{
    static QString folder;
    return folder;
}

void SetGraphicFontsChangedHook(std::function<void()> hook)
{
    // Replaces the former hook; an empty function removes it, after which a save keeps removed
    // characters instead of freeing them.
    ChangedHook() = std::move(hook);
}

// --- TFraGraphicsFonts -------------------------------------------------------------------

TFraGraphicsFonts::TFraGraphicsFonts(TDlgGraphicFonts* dialog, int slot, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("TFraGraphicsFonts%1").arg(slot));
    setFixedSize(FrameSize, FrameSize);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The panel fills the whole frame, so files can be dropped on the head row as well as on the
    // picture.
    DropFileTarget = new TDropFilesPanel(this);
    DropFileTarget->SetAllowedFileExt(GraphicFontFrameExtensions());
    DropFileTarget->OnDropFiles = [this](QObject*) { FilesDropped(); };
    outer->addWidget(DropFileTarget);
    auto* layout = new QVBoxLayout(DropFileTarget);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Zeichen:"), DropFileTarget));
    LbZeichen = new QLabel(GraphicFontCharTable().mid(slot, 1), DropFileTarget);
    QFont bold = LbZeichen->font();
    bold.setBold(true);
    LbZeichen->setFont(bold);
    head->addWidget(LbZeichen);
    head->addStretch();
    BtnDatei = new TImgSpeedBtn(DropFileTarget);
    BtnDatei->SetKind(bkFileOpen);
    BtnDatei->setFixedSize(22, 22);
    BtnDatei->setToolTip(QStringLiteral("Grafik laden ..."));
    BtnDatei->OnClick = [this](QObject*) { BtnDateiClick(); };
    BtnLoeschen = new TImgSpeedBtn(DropFileTarget);
    BtnLoeschen->SetKind(bkDelete);
    BtnLoeschen->setFixedSize(22, 22);
    BtnLoeschen->setToolTip(QStringLiteral("Grafik entfernen"));
    BtnLoeschen->setEnabled(false);
    BtnLoeschen->OnClick = [this](QObject*) { RemovePicture(); };
    head->addWidget(BtnDatei);
    head->addWidget(BtnLoeschen);
    layout->addLayout(head);
    PBZeichen = new TCharPaintBox(this, DropFileTarget);
    layout->addWidget(PBZeichen, 1);
    LayoutMarkers();
}

void TFraGraphicsFonts::Decode()
{
    // Emptied first, so bytes that cannot be decoded leave a null picture and Paint draws the
    // slot's character instead. The bytes themselves stay and are still stored.
    m_picture = QImage();
    if (!m_bytes.isEmpty())
        if (const auto bitmap = LoadGPBitmapFromBytes(m_bytes))
            m_picture = bitmap->Image();
    m_markers.SetPictureSize(m_picture.size());
}

// Copies the character's values and keeps no pointer to it; null stands for an empty slot. Decode
// comes before LayoutMarkers, because the layout needs the picture size that Decode sets.
void TFraGraphicsFonts::LoadFromChar(const TGFCharInfo* info)
{
    if (info) {
        m_modified = info->Modified;
        m_fileName = info->FileName;
        m_bytes = info->PictureBytes;
        m_markers.SetPercents(info->BaselinePercent, info->LeftTrimPercent, info->RightTrimPercent);
    } else {
        m_modified = false;
        m_fileName.clear();
        m_bytes.clear();
        m_markers.SetPercents(0, 0, 0);
    }
    Decode();
    BtnLoeschen->setEnabled(HasPicture());
    LayoutMarkers();
}

bool TFraGraphicsFonts::LoadFromFile(const QString& path)
{
    QFile file(path);
    // Nothing has been changed yet, so a file that cannot be opened leaves the frame as it was.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // Characters decode from their bytes alone, which these formats cannot.
    m_bytes = NeedsPngConversion(path) ? AsPng(bytes) : bytes;
    // The original path is kept even when the bytes were converted, so its extension need not
    // match them.
    m_fileName = path;
    Decode();
    // The old marker positions belonged to the previous picture.
    m_markers.SetPercents(0, 0, 0);
    LayoutMarkers();
    m_modified = true;
    BtnLoeschen->setEnabled(true);
    return true;
}

// Writes the frame into a font's slot. An existing character object is changed in place, so
// pointers to it from elsewhere stay valid; a new one is made just for an empty slot. When the
// frame has no bytes the slot is cleared: with a list in `retired` the old character is handed
// over alive, otherwise it is destroyed here.
void TFraGraphicsFonts::StoreToChar(
    std::unique_ptr<TGFCharInfo>& slot, std::vector<std::unique_ptr<TGFCharInfo>>* retired)
{
    if (m_bytes.isEmpty()) {
        if (slot && retired)
            retired->push_back(std::move(slot));
        slot.reset();
        return;
    }
    if (!slot) {
        slot = std::make_unique<TGFCharInfo>();
    } else if (slot->PictureBytes != m_bytes) {
        // Its decoded picture and measured size belong to the old bytes.
        GFCharPool().Release(slot.get());
        slot->PixelHeight = 0;
        slot->PixelWidth = 0;
        slot->DecodeFailed = false;
    }
    slot->PictureBytes = m_bytes;
    slot->FileName = m_fileName;
    slot->Modified = m_modified;
    slot->BaselinePercent = m_markers.BaselinePercent();
    slot->LeftTrimPercent = m_markers.LeftTrimPercent();
    slot->RightTrimPercent = m_markers.RightTrimPercent();
}

void TFraGraphicsFonts::LayoutMarkers()
{
    // The markers are laid out within the box, so its current size has to go in first. The check
    // allows calls before the paint box exists.
    if (PBZeichen)
        m_markers.SetBoxSize(PBZeichen->size());
    m_markers.LayoutMarkers();
    if (PBZeichen)
        PBZeichen->update();
}

// With `ask`, any answer but yes keeps the picture. The emptied frame counts as modified, so
// closing the editor asks about it, and StoreToChar later clears the slot because there are no
// bytes.
void TFraGraphicsFonts::RemovePicture(bool ask)
{
    if (ask) {
        TExtDialog dialog(this);
        dialog.Title = QStringLiteral("Entfernen?");
        dialog.DialogType = mtConfirmation;
        dialog.SetBtnSystem({ mbYes, mbNo });
        dialog.Info = { QStringLiteral("Soll die Grafik für das Zeichen %s"),
            QStringLiteral("wirklich entfernt werden?") };
        if (dialog.RunFmt(GraphicFontCharTable().mid(m_slot, 1)) != mrYes)
            return;
    }
    m_markers.SetPercents(0, 0, 0);
    m_bytes.clear();
    m_picture = QImage();
    m_markers.SetPictureSize({});
    BtnLoeschen->setEnabled(false);
    m_modified = true;
    LayoutMarkers();
}

void TFraGraphicsFonts::Paint(QPainter& painter)
{
    painter.fillRect(PBZeichen->rect(), palette().color(QPalette::Button));
    const TEdgeRect& r = m_markers.Picture();
    const QRect picture(r.Left, r.Top, r.Width(), r.Height());
    if (m_picture.isNull()) {
        const TEdgeRect& inner = m_markers.Inner();
        QFont face(QStringLiteral("Arial"));
        face.setPixelSize(80);
        painter.setFont(face);
        painter.setPen(Qt::gray);
        painter.drawText(QRect(inner.Left, inner.Top, inner.Width(), inner.Height()), Qt::AlignCenter,
            GraphicFontCharTable().mid(m_slot, 1));
        return;
    }
    // Gives pictures with transparent parts a white ground instead of the button colour.
    painter.fillRect(picture, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_picture);
    // The marker lines invert what lies beneath, so they show on any picture.
    painter.save();
    // XOR with white turns a black pixel white and a white one black. The mode must be undone by
    // the restore below, or the filled triangles would be combined with the background in the same
    // way.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    const int y = m_markers.BaselineY();
    const int lx = m_markers.LeftTrimX();
    const int rx = m_markers.RightTrimX();
    // Right and Bottom lie one past the last pixel while drawLine includes its end point, hence
    // the - 1: with Left 20 and Right 120 the line covers 20 to 119.
    painter.drawLine(r.Left, y, r.Right - 1, y);
    painter.drawLine(lx, r.Top, lx, r.Bottom - 1);
    painter.drawLine(rx, r.Top, rx, r.Bottom - 1);
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    auto triangle = [&](QPointF a, QPointF b, QPointF c) { painter.drawPolygon(QPolygonF({ a, b, c })); };
    // The handles lie outside the picture with their tips towards it: for Left 20 and y 60 the
    // corners are (19, 60), (10, 55) and (10, 65).
    triangle({ double(r.Left - 1), double(y) }, { double(r.Left - 10), double(y - 5) },
        { double(r.Left - 10), double(y + 5) });
    triangle({ double(r.Right + 1), double(y) }, { double(r.Right + 10), double(y - 5) },
        { double(r.Right + 10), double(y + 5) });
    for (int x : { lx, rx })
        triangle({ double(x), double(r.Bottom + 1) }, { double(x - 5), double(r.Bottom + 10) },
            { double(x + 5), double(r.Bottom + 10) });
}

void TFraGraphicsFonts::MouseDown(QPoint at)
{
    const TMarkerHandle handle = m_markers.HandleAt(at);
    if (handle != mhNone)
        m_markers.BeginDrag(handle, at);
}

void TFraGraphicsFonts::MouseMove(QPoint at, bool leftHeld)
{
    if (leftHeld && m_markers.Dragging() != mhNone) {
        // The frame counts as modified only when DragTo reports a change, so a drag without effect
        // raises no question on closing. The return below leaves the cursor shape alone during the
        // drag.
        if (m_markers.DragTo(at)) {
            m_modified = true;
            PBZeichen->update();
        }
        return;
    }
    switch (m_markers.HandleAt(at)) {
    case mhBaselineLeft:
    case mhBaselineRight:
        PBZeichen->setCursor(Qt::SplitVCursor);
        break;
    case mhLeftTrim:
    case mhRightTrim:
        PBZeichen->setCursor(Qt::SplitHCursor);
        break;
    case mhNone:
        PBZeichen->unsetCursor();
        break;
    }
}

void TFraGraphicsFonts::BtnDateiClick()
{
    QFileDialog dialog(this, QStringLiteral("Grafik laden ..."), GraphicFontPictureFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetStoredFileFilter(dialog, GraphicFontPictureFilter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    // Remembered before loading, so the next dialog opens here even if a file fails. The closing
    // slash is added because absolutePath normally gives none.
    GraphicFontPictureFolder() = QFileInfo(files.first()).absolutePath() + u'/';
    // One file goes into this slot; several are spread over slots by the dialog, starting from
    // this one.
    if (files.size() == 1)
        LoadFromFile(files.first());
    else
        m_dialog->AssignFilesFrom(files, m_slot);
}

void TFraGraphicsFonts::FilesDropped()
{
    // A drop follows the same rule as the file button but leaves the remembered picture folder
    // alone, and an empty list does nothing.
    const QStringList files = DropFileTarget->DroppedFiles;
    if (files.size() == 1)
        LoadFromFile(files.first());
    else if (files.size() > 1)
        m_dialog->AssignFilesFrom(files, m_slot);
}

// --- TDlgGraphicFonts --------------------------------------------------------------------

TDlgGraphicFonts::TDlgGraphicFonts(QWidget* parent)
    : TForm(parent)
{
    SetPosition(poMainFormCenter);
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGridLayout;
    Label1 = MakeLabel(QStringLiteral("Breite des Leerzeichens in %*:"), this);
    FISpaceSize = MakeInput(20, 150, this);
    Label2 = MakeLabel(QStringLiteral("Größe des Abstandes\nzwischen zwei Zeichen in %*:"), this);
    FICharSpace = MakeInput(0, 100, this);
    Label3 = MakeLabel(QStringLiteral("* der durchschnittlichen Breite aller definierten Zeichen"), this);
    inputs->addWidget(Label1, 0, 0);
    inputs->addWidget(FISpaceSize, 0, 1);
    inputs->addWidget(Label2, 0, 2);
    inputs->addWidget(FICharSpace, 0, 3);
    inputs->addWidget(Label3, 1, 0, 1, 4);
    inputs->setColumnStretch(4, 1);
    layout->addLayout(inputs);

    SCZeichen = new TOskScrollBox(this);
    auto* content = new TDropFilesPanel;
    // Files dropped between the frames are taken and ignored.
    content->SetAllowedFileExt(GraphicFontFrameExtensions());
    // Rounds up so that a partly filled last row gets its place: 90 slots give (90 + 5) / 6 = 15
    // rows, 91 would give 16.
    const int rows = (GraphicFontSlotCount + FramesPerRow - 1) / FramesPerRow;
    content->setFixedSize(FramesPerRow * FramePitch + 4, rows * FramePitch + 4);
    for (int i = 0; i < GraphicFontSlotCount; ++i) {
        auto* frame = new TFraGraphicsFonts(this, i, content);
        // Slot 8, for example, lands in column 2 of row 1, at (304, 154).
        frame->move(4 + (i % FramesPerRow) * FramePitch, 4 + (i / FramesPerRow) * FramePitch);
        // Added in slot order, because AssignFilesFrom uses the slot number as the index into this
        // list.
        m_frames.push_back(frame);
    }
    SCZeichen->setWidget(content);
    // Includes room for the vertical scroll bar, so all six columns fit without scrolling
    // sideways.
    SCZeichen->setMinimumWidth(content->width() + SCZeichen->verticalScrollBar()->sizeHint().width() + 4);
    SCZeichen->setMinimumHeight(3 * FramePitch + 8);
    layout->addWidget(SCZeichen, 1);

    auto* buttons = new QHBoxLayout;
    BtnZuordnen = new TImgButton(bkCustom, QStringLiteral("Grafiken zuordnen ..."), this);
    BtnUebernehmen = new TImgButton(bkOK, QStringLiteral("&Übernehmen"), this);
    BtnUebernehmen->SetModalResult(mrNone); // closes only once the font is saved
    BtnVerwerfen = new TImgButton(bkCancel, QStringLiteral("&Verwerfen"), this);
    BtnVerwerfen->SetModalResult(mrNo);
    BtnHelp = new TImgButton(bkHelp, QStringLiteral("Hilfe"), this);
    buttons->addWidget(BtnZuordnen);
    buttons->addStretch();
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHelp);
    layout->addLayout(buttons);

    BtnUebernehmen->OnClick = [this](QObject*) { BtnUebernehmenClick(); };
    BtnZuordnen->OnClick = [this](QObject*) { BtnZuordnenClick(); };
    // The two inputs share the dialog's own flag; changes to pictures and markers are recorded in
    // the frames, and SomethingChanged looks at both.
    FISpaceSize->OnChangeValue = [this](QObject*) { m_changed = true; };
    FICharSpace->OnChangeValue = [this](QObject*) { m_changed = true; };
    FISpaceSize->SetCancelButton(BtnVerwerfen);
    FICharSpace->SetCancelButton(BtnVerwerfen);
    OnCloseQuery = [this](QObject*, bool& canClose) { CloseQuery(canClose); };
}

TDlgGraphicFonts::~TDlgGraphicFonts() = default;

void TDlgGraphicFonts::Load(TGraphicFont* font)
{
    // Just a pointer is kept, so the font must outlive the dialog's run.
    m_font = font;
    setWindowTitle(GraphicFontEditorCaption(font->Name));
    SetHelpContext(GraphicFontEditorHelpContext(font->Name));
    FISpaceSize->SetValue(font->SpaceWidthPercent);
    FICharSpace->SetValue(font->CharSpacingPercent);
    for (TFraGraphicsFonts* frame : m_frames)
        frame->LoadFromChar(font->SlotChar(frame->Slot()));
    // Reset after the inputs were filled, because SetValue may have raised their change handler.
    m_changed = false;
    m_saved = false;
    m_savedFont = nullptr;
}

void TDlgGraphicFonts::AssignFilesFrom(const QStringList& files, int firstSlot)
{
    // A file that cannot be opened leaves its slot unchanged, and the remaining files are still
    // loaded.
    for (const auto& [slot, file] : PlanFileAssignment(files, firstSlot))
        m_frames.at(slot)->LoadFromFile(file);
}

bool TDlgGraphicFonts::SomethingChanged() const
{
    if (m_changed)
        return true;
    for (const TFraGraphicsFonts* frame : m_frames)
        if (frame->IsModified())
            return true;
    return false;
}

// Changes the target at once and in place. The characters whose frames are now empty end up in
// `retired`, for the caller to free when no field uses them any more.
void TDlgGraphicFonts::ApplyTo(TGraphicFont& target, std::vector<std::unique_ptr<TGFCharInfo>>* retired)
{
    target.SpaceWidthPercent = FISpaceSize->Value();
    target.CharSpacingPercent = FICharSpace->Value();
    for (TFraGraphicsFonts* frame : m_frames)
        frame->StoreToChar(target.Slots[frame->Slot()], retired);
}

// Repeats until a usable name is settled or the file dialog is cancelled; `name` and `target` are
// set just in the first case.
bool TDlgGraphicFonts::AskFontFileName(QString& name, TGraphicFont*& target)
{
    const QString folder = UserGraphicFontsFolder();
    QDir().mkpath(folder);
    for (;;) {
        QFileDialog dialog(this, QString(), folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetStoredFileFilter(dialog, QStringLiteral("Grafik-Schriften|*.zgs"));
        // The replacement question below asks instead, also for a name in other letter case.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zgs"));
        dialog.setSidebarUrls({ QUrl::fromLocalFile(folder) });
        dialog.setDirectory(folder);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString chosen = dialog.selectedFiles().first();
        QString chosenName;
        // In the cases below, `continue` starts the next round of the outer loop, while `break`
        // leaves only the switch and goes on with the accepted name.
        switch (CheckFontFileName(chosen, folder, chosenName)) {
        case ffWrongFolder: {
            TExtDialog message(this);
            message.Title = QStringLiteral("Falscher Ordner!");
            message.DialogType = mtWarning;
            message.SetBtnSystem({ mbOK });
            message.Info = { QStringLiteral("Die Grafik-Schriften können nur in dem "),
                QStringLiteral("Ordner \"%s\" verwaltet werden."), QString(),
                QStringLiteral("Bitte wählen Sie daher keinen anderen"),
                QStringLiteral("Ordern zum Speichern der Grafik-Schrift aus.") };
            message.RunFmt(folder);
            continue;
        }
        case ffBadName: {
            TExtDialog message(this);
            message.Title = QStringLiteral("Ungültiger Name!");
            message.DialogType = mtWarning;
            message.SetBtnSystem({ mbOK });
            message.Info = { QStringLiteral("\"%s\" kann nicht als Name einer Grafik-Schrift"),
                QStringLiteral("verwendet werden. Bitte wählen Sie einen anderen Namen.") };
            message.RunFmt(QFileInfo(chosen).fileName());
            continue;
        }
        case ffOk:
            break;
        }
        TGraphicFont* installed = GraphicFontsPool().FindFont(chosenName);
        // Pool and folder are both checked, as a file may lie there that the pool does not hold,
        // and the pool may hold a font whose file is gone.
        if (installed || QFileInfo::exists(folder + chosenName + QStringLiteral(".zgs"))) {
            TExtDialog ask(this);
            ask.Title = QStringLiteral("Ersetzen?");
            ask.DialogType = mtConfirmation;
            ask.SetBtnSystem({ mbYes, mbNo });
            ask.SetBtnDefault(2);
            ask.Info = { QStringLiteral("Die Grafik-Schrift \"%s\" gibt es bereits."),
                QStringLiteral("Soll sie ersetzt werden?") };
            if (ask.RunFmt(installed ? installed->Name : chosenName) != mrYes)
                continue;
        }
        // An installed font of that name is changed in place, under its own file name, so
        // that the pool keeps one font and the fields using it follow.
        target = installed ? installed : m_font;
        name = installed ? installed->Name : chosenName;
        return true;
    }
}

// Works in a fixed order: check the input in focus, settle the name, write the frames into the
// font, save it, run the hook, close. A font that already has a name is saved without a question,
// and a step that fails leaves the editor open.
void TDlgGraphicFonts::BtnUebernehmenClick()
{
    if (!CheckInputOnExit(focusWidget()))
        return;
    TGraphicFont* target = m_font;
    QString name = m_font->Name;
    if (name.isEmpty() && !AskFontFileName(name, target))
        return; // the editor stays open
    std::vector<std::unique_ptr<TGFCharInfo>> retired;
    const QString oldName = target->Name;
    ApplyTo(*target, &retired);
    target->Name = name;
    try {
        target->SaveToFile(UserGraphicFontsFolder());
    } catch (const Exception& e) {
        // A new font gets its empty name back, so that the next attempt asks for one again. An
        // installed target needs no reset, since its name was taken over unchanged.
        if (target == m_font)
            target->Name = oldName;
        for (auto& info : retired)
            KeptCharacters().push_back(std::move(info));
        TExtDialog message(this);
        message.Title = QStringLiteral("Fehler!");
        message.DialogType = mtError;
        message.SetBtnSystem({ mbOK });
        message.Info = { e.Message() };
        message.Run();
        return;
    }
    // Set before closing, as CloseQuery would otherwise ask whether to discard changes that are
    // already saved.
    m_saved = true;
    m_savedFont = target;
    if (ChangedHook()) {
        ChangedHook()();
        retired.clear(); // no field refers to them any more
    } else {
        for (auto& info : retired)
            KeptCharacters().push_back(std::move(info));
    }
    SetModalResult(mrYes);
}

void TDlgGraphicFonts::BtnZuordnenClick()
{
    // The frames' current state, unsaved changes included, goes into a font of its own, and is
    // read back only on confirmation, so cancelling leaves the editor as it was. Its slots are
    // filled for the first time here, so there is nothing to retire and null is passed.
    TGraphicFont temporary;
    for (TFraGraphicsFonts* frame : m_frames)
        frame->StoreToChar(temporary.Slots[frame->Slot()], nullptr);
    if (TDlgGraphicsFontChars::Execute(&temporary))
        for (TFraGraphicsFonts* frame : m_frames)
            frame->LoadFromChar(temporary.SlotChar(frame->Slot()));
}

void TDlgGraphicFonts::CloseQuery(bool& canClose)
{
    // Returning early leaves canClose at the value the form passed in.
    if (m_saved || !SomethingChanged())
        return;
    TExtDialog ask(this);
    ask.Title = QStringLiteral("Verwerfen?");
    ask.DialogType = mtConfirmation;
    ask.SetBtnSystem({ mbYes, mbNo });
    ask.SetBtnDefault(2);
    ask.Info = { QStringLiteral("Sollen alle Änderungen wirklich verworfen werden?") };
    canClose = ask.Run() == mrYes;
}

// Answers whether the font was saved. `savedFont` may then receive another font than `font`,
// namely an installed one of the chosen name that the user agreed to replace; it is null after any
// other outcome.
bool ExecuteGraphicFontsDlg(QWidget*, TGraphicFont* font, TGraphicFont** savedFont)
{
    if (savedFont)
        *savedFont = nullptr;
    if (!font)
        return false;
    TDlgGraphicFonts dialog(QApplication::activeWindow());
    dialog.Load(font);
    const bool saved = dialog.ShowModal() == mrYes && dialog.Saved();
    if (saved && savedFont)
        *savedFont = dialog.SavedFont();
    return saved;
}
