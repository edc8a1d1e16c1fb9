/*
 * Runs a modal dialog that assigns picture files to the characters of a graphic font. Frames at
 * the top show the pictures of the folder chosen in a tree, frames at the bottom the character
 * slots. A file reaches a slot by dragging or by typing the character while the file is selected,
 * and a slot's picture can be dragged to another slot. Changes collect in m_assign until Run
 * commits or discards them. Scans and thumbnail loading run in small steps from the event loop,
 * and m_generation makes queued steps that have been overtaken do nothing. File frames point into
 * m_catalogue, so they must be detached or deleted before its entries change.
 */
#include "dialogs/pictures/graphic_font_chars.h"

#include "base/program_state.h"
#include "base/status_window.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/scroll_box.h"
#include "dialogs/pictures/graphic_font_editor_core.h"
#include "document/graphicfonts/graphic_font.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Sizes in pixels. Both kinds of frame draw a thumbnail of 100 x 100 at x 5, which leaves 5 pixels
// on each side of the 110.
constexpr int FrameWidth = 110;
constexpr int FileFrameHeight = 130;
constexpr int CharFrameHeight = 130;
constexpr int FilesPerRow = 6;
constexpr int CharsPerRow = 8;
constexpr int ThumbTop = 5;
// Leaves a strip above the thumbnail for the character and the delete button; 25 + 100 ends 5
// pixels above the frame's bottom.
constexpr int CharThumbTop = 25;

const QColor Grey(128, 128, 128);
const QColor Green(0, 160, 0);

// A slot number is the position of its character in the table. A position past the end gives an
// empty string.
QString SlotText(int slot)
{
    return GraphicFontCharTable().mid(slot, 1);
}

// The payload is the index as decimal text, which DragSource parses again. The drag object owns
// the data and Qt disposes of the drag itself. The call to exec returns only when the drag has
// ended and runs an event loop meanwhile.
void StartDrag(QWidget* source, const char* mime, int index)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(mime), QByteArray::number(index));
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

// Opens the tree down to the folder so that it shows selected.
void ExpandTo(QTreeView* tree, QFileSystemModel* model, const QString& path)
{
    // Walks from the folder up to the root and expands each level. An unknown path gives an
    // invalid index, and nothing happens.
    QModelIndex index = model->index(path);
    while (index.isValid()) {
        tree->expand(index);
        index = index.parent();
    }
}

// Right clicks select a folder as left clicks do.
class TRightClickSelects : public QObject {
public:
    // The tree is the parent and deletes the filter with itself. The filter has to be installed on
    // the tree's viewport, whose coordinates indexAt expects.
    explicit TRightClickSelects(QTreeView* tree)
        : QObject(tree)
        , m_tree(tree)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                const QModelIndex index = m_tree->indexAt(mouse->position().toPoint());
                if (index.isValid())
                    m_tree->setCurrentIndex(index);
                // Swallows every right press, also one beside the entries, so the tree does not
                // handle it a second time.
                return true;
            }
        }
        return false;
    }

private:
    QTreeView* m_tree;
};

} // namespace

// --- TFraGraphicFontFile -----------------------------------------------------------------

TFraGraphicFontFile::TFraGraphicFontFile(TDlgGraphicsFontChars* dialog, int index, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog)
    , m_index(index)
{
    setObjectName(QStringLiteral("TFraGraphicFontFile%1").arg(index));
    setFixedSize(FrameWidth, FileFrameHeight);
    setFocusPolicy(Qt::ClickFocus);
}

// The frame does not own the entry, which belongs to the dialog's catalogue; a null pointer
// detaches it. Character and selection are reset because frames are reused for other files when
// the folder changes.
void TFraGraphicFontFile::Attach(TGraphicsFontCharsInfo* entry)
{
    m_entry = entry;
    m_char = QChar();
    m_selected = false;
    setToolTip(entry ? entry->FilePath : QString());
    update();
}

void TFraGraphicFontFile::SetAssignedChar(QChar ch)
{
    // A null character means that the file is not assigned. An unchanged value causes no repaint.
    if (m_char == ch)
        return;
    m_char = ch;
    update();
}

void TFraGraphicFontFile::SetSelected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

// Selection wins over assignment: red for the selected file, then green for an assigned one, grey
// for the rest.
QColor TFraGraphicFontFile::BorderColor() const
{
    if (m_selected)
        return Qt::red;
    return m_char.isNull() ? Grey : Green;
}

void TFraGraphicFontFile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect box(5, ThumbTop, 100, 100);
    // The question mark stands both for a thumbnail not loaded yet and for a file that gave none.
    if (m_entry && !m_entry->Thumbnail.isNull()) {
        painter.drawImage(box, m_entry->Thumbnail);
    } else {
        QFont face(QStringLiteral("Arial"));
        face.setPixelSize(48);
        painter.setFont(face);
        painter.setPen(Grey);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
    }
    QFont small = font();
    painter.setFont(small);
    painter.setPen(Qt::black);
    // A long name is shortened in its middle, so its beginning and its extension stay readable.
    const QString name = m_entry ? QFileInfo(m_entry->FilePath).fileName() : QString();
    painter.drawText(QRect(4, 106, width() - 8, 20), Qt::AlignCenter,
        painter.fontMetrics().elidedText(name, Qt::ElideMiddle, width() - 8));
    if (!m_char.isNull()) {
        QFont bold = font();
        bold.setBold(true);
        bold.setPixelSize(16);
        painter.setFont(bold);
        painter.setPen(m_selected ? QColor(Qt::red) : Green);
        painter.drawText(QRect(6, 4, 20, 20), Qt::AlignLeft | Qt::AlignTop, QString(m_char));
    }
    painter.setPen(QPen(BorderColor(), 3));
    painter.setBrush(Qt::NoBrush);
    // The pen is 3 wide and centred on the line, so an inset of 1.5 keeps the whole stroke inside:
    // at width 110 it covers 0 to 110.
    painter.drawRect(QRectF(1.5, 1.5, width() - 3, height() - 3));
}

void TFraGraphicFontFile::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    // Any mouse button selects, and the selected file is the one KeyPress assigns.
    m_dialog->SelectFileFrame(m_index);
    m_pressAt = event->position().toPoint();
}

void TFraGraphicFontFile::mouseMoveEvent(QMouseEvent* event)
{
    // The drag starts only after the system's drag distance, so a slightly shaky click stays a
    // click.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        StartDrag(this, GraphicFileFrameMime, m_index);
}

// --- TFraGraphicFontChar -----------------------------------------------------------------

TFraGraphicFontChar::TFraGraphicFontChar(TDlgGraphicsFontChars* dialog, int slot, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("TFraGraphicFontChar%1").arg(slot));
    setFixedSize(FrameWidth, CharFrameHeight);
    setAcceptDrops(true);
    BtnDelete = new TImgSpeedBtn(this);
    BtnDelete->SetKind(bkDelete);
    BtnDelete->setGeometry(FrameWidth - 24, 3, 20, 20);
    BtnDelete->setToolTip(QStringLiteral("Entfernt\r\ndie Grafik"));
    // RefreshSlot shows the button once the slot has a picture.
    BtnDelete->hide();
    // The button is a child of this frame and cannot outlive the captured pointer.
    BtnDelete->OnClick = [this](QObject*) { m_dialog->EmptySlot(m_slot); };
}

void TFraGraphicFontChar::SetThumbnail(const QImage& thumbnail)
{
    m_thumbnail = thumbnail;
    update();
}

void TFraGraphicFontChar::SetBorderColor(const QColor& color)
{
    m_border = color;
    update();
}

void TFraGraphicFontChar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(15);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(6, 4, 40, 20), Qt::AlignLeft | Qt::AlignVCenter, SlotText(m_slot));
    const QRect box(5, CharThumbTop, 100, 100);
    if (!m_thumbnail.isNull()) {
        painter.drawImage(box, m_thumbnail);
    } else {
        // An empty slot shows its character large and grey in place of the picture.
        QFont face(QStringLiteral("Arial"));
        face.setPixelSize(60);
        painter.setFont(face);
        painter.setPen(Grey);
        painter.drawText(box, Qt::AlignCenter, SlotText(m_slot));
    }
    painter.setPen(QPen(m_border, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, width() - 2, height() - 2));
}

void TFraGraphicFontChar::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->position().toPoint();
}

void TFraGraphicFontChar::mouseMoveEvent(QMouseEvent* event)
{
    // A slot without a thumbnail has nothing to give and starts no drag.
    if ((event->buttons() & Qt::LeftButton) && !m_thumbnail.isNull()
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        StartDrag(this, GraphicCharFrameMime, m_slot);
}

namespace {

// The source a drag names: (from a file frame, index), or index -1 for anything else.
std::pair<bool, int> DragSource(const QMimeData* data)
{
    bool ok = false;
    if (data->hasFormat(QString::fromLatin1(GraphicFileFrameMime))) {
        const int index = data->data(QString::fromLatin1(GraphicFileFrameMime)).toInt(&ok);
        return { true, ok ? index : -1 };
    }
    if (data->hasFormat(QString::fromLatin1(GraphicCharFrameMime))) {
        const int index = data->data(QString::fromLatin1(GraphicCharFrameMime)).toInt(&ok);
        return { false, ok && index >= 0 && index < GraphicFontSlotCount ? index : -1 };
    }
    return { false, -1 };
}

} // namespace

void TFraGraphicFontChar::dragEnterEvent(QDragEnterEvent* event)
{
    const auto [fromFile, index] = DragSource(event->mimeData());
    // A slot refuses only its own picture. The numbers of files and slots are unrelated, so file 5
    // may go to slot 5 while slot 5 may not.
    if (index >= 0 && !(index == m_slot && !fromFile))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFraGraphicFontChar::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again as the mouse moves, and the answer has to agree with dragEnterEvent.
    const auto [fromFile, index] = DragSource(event->mimeData());
    if (index >= 0 && !(index == m_slot && !fromFile))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFraGraphicFontChar::dropEvent(QDropEvent* event)
{
    const auto [fromFile, index] = DragSource(event->mimeData());
    if (index < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drag's own loop is still running: the question waits until it has ended.
    const QPointer<TDlgGraphicsFontChars> dialog(m_dialog);
    // Copied into plain locals so that the queued call does not touch this frame or the event, and
    // because structured bindings cannot be captured portably.
    const int slot = m_slot;
    const bool file = fromFile;
    const int source = index;
    // With m_dialog as context Qt drops the call if the dialog is destroyed before it runs.
    QTimer::singleShot(0, m_dialog, [dialog, slot, file, source] {
        if (dialog)
            dialog->DropOnSlot(slot, file, source);
    });
}

// --- TDlgGraphicsFontChars ---------------------------------------------------------------

TDlgGraphicsFontChars* TDlgGraphicsFontChars::Instance()
{
    // One dialog serves all calls and keeps its tree position between them. It has no parent to
    // delete it, so its deletion is tied to the end of the application; the guarded pointer
    // becomes null then, and a later call would build a new one.
    static QPointer<TDlgGraphicsFontChars> form;
    if (!form) {
        form = new TDlgGraphicsFontChars;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form.data(), &QObject::deleteLater);
    }
    return form;
}

bool TDlgGraphicsFontChars::Execute(TGraphicFont* font)
{
    // Without a font the dialog is not even created.
    return font && Instance()->Run(font);
}

// Builds the tree, the file area, one frame for each slot and the buttons. File frames do not
// exist yet; ScanFolder creates them as needed. Selecting the start folder at the end triggers no
// scan because the dialog is still hidden, so Run queues the first one.
TDlgGraphicsFontChars::TDlgGraphicsFontChars()
    : TForm(nullptr)
{
    setWindowTitle(QStringLiteral("Grafiken zuordnen:"));
    SetHelpContext(HelpGraphicFontChars);
    SetKeyPreview(true);
    SetPosition(poOwnerFormCenter);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    Label1 = new TCustomLabel(this);
    Label1->SetCaption(QStringLiteral("Suchen in :"));
    Label1->setMinimumSize(Label1->sizeHint()); // the label's own minimum is empty
    ShellTreeView1 = new QTreeView(this);
    m_model = new QFileSystemModel(this);
    // The tree lists folders and drives only; the files appear as frames beside it.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    ShellTreeView1->setModel(m_model);
    // Only the name column remains visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->header()->hide();
    ShellTreeView1->setFixedWidth(250);
    ShellTreeView1->viewport()->installEventFilter(new TRightClickSelects(ShellTreeView1));
    ExpandTo(ShellTreeView1, m_model, QDir::homePath());

    SCGraphicFiles = new TOskScrollBox(this);
    SCGraphicFiles->setAccessibleName(QStringLiteral("Grafiken"));
    SCGraphicFiles->setBackgroundRole(QPalette::Base);
    SCGraphicFiles->verticalScrollBar()->setSingleStep(80);
    m_filesContent = new QWidget;
    m_filesContent->setAutoFillBackground(true);
    m_filesContent->setBackgroundRole(QPalette::Base);
    SCGraphicFiles->setWidget(m_filesContent);
    const int scrollWidth = SCGraphicFiles->verticalScrollBar()->sizeHint().width() + 4;
    // The area shows six frames side by side and one and a half rows: 3 * 130 / 2 + 6 gives 201
    // pixels.
    SCGraphicFiles->setFixedSize(
        FilesPerRow * FrameWidth + scrollWidth + 4, 3 * FileFrameHeight / 2 + 6); // fits a 600-pixel screen
    top->addWidget(Label1, 0, 0);
    top->addWidget(ShellTreeView1, 1, 0);
    top->addWidget(SCGraphicFiles, 1, 1);
    layout->addLayout(top);

    Label2 = new TCustomLabel(this);
    Label2->SetCaption(QStringLiteral("Ziehen Sie die gewünschte Grafik aus dem oberen Feld auf den "
                                      "entsprechenden Bereich im unteren Feld:"));
    Label2->setMinimumSize(Label2->sizeHint()); // the label's own minimum is empty
    layout->addWidget(Label2);

    SCGraphicChars = new TOskScrollBox(this);
    SCGraphicChars->setAccessibleName(QStringLiteral("Zeichen"));
    SCGraphicChars->setBackgroundRole(QPalette::Base);
    SCGraphicChars->verticalScrollBar()->setSingleStep(80);
    auto* chars = new QWidget;
    chars->setAutoFillBackground(true);
    chars->setBackgroundRole(QPalette::Base);
    // Rounds up, so that a last row which is not full gets its space: 17 slots would need (17 + 7)
    // / 8 = 3 rows.
    const int rows = (GraphicFontSlotCount + CharsPerRow - 1) / CharsPerRow;
    chars->setFixedSize(CharsPerRow * FrameWidth + 8, rows * CharFrameHeight + 8);
    for (int i = 0; i < GraphicFontSlotCount; ++i) {
        // Created in slot order and never removed, so the position in m_charFrames is the slot
        // number.
        auto* frame = new TFraGraphicFontChar(this, i, chars);
        // Slot 10, for example, is in column 2 of row 1 and lands at x 224, y 134.
        frame->move((i % CharsPerRow) * FrameWidth + 4, (i / CharsPerRow) * CharFrameHeight + 4);
        m_charFrames.push_back(frame);
    }
    SCGraphicChars->setWidget(chars);
    SCGraphicChars->setFixedHeight(2 * CharFrameHeight + 12);
    SCGraphicChars->setMinimumWidth(chars->width() + scrollWidth);
    layout->addWidget(SCGraphicChars);

    auto* buttons = new QHBoxLayout;
    BtnOK = new TImgButton(bkOK, QStringLiteral("Übernehmen"), this);
    BtnCancel = new TImgButton(bkCancel, QStringLiteral("Verwerfen"), this);
    BtnHelp = new TImgButton(bkHelp, QStringLiteral("Hilfe"), this);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnHelp);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { TimerTick(); });
    connect(SCGraphicFiles->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Visible thumbnails first, once the scrolling has settled.
        const unsigned generation = ++m_generation;
        // Each scroll step raises the generation, so of many queued calls only the one for the
        // final position does its work. The timer then starts again from the first file and passes
        // over the ones already done.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && isVisible()) {
                LoadVisibleThumbnails();
                m_nextThumbnail = 0;
                Timer1->start();
            }
        });
    });
    // Fires for mouse, keyboard and SelectFolder alike, so a change of folder has a single path
    // into ScanFolder.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { FolderChanged(); });
    OnKeyPress = [this](QObject*, QChar& key) { KeyPress(key); };
    OnCloseQuery = [this](QObject*, bool& canClose) { CloseQuery(canClose); };

    // GSPath is the folder Run stored last. If it is empty or no longer exists, the home folder is
    // used.
    if (!GSPath.isEmpty() && QFileInfo(GSPath).isDir())
        SelectFolder(GSPath);
    else
        SelectFolder(QDir::homePath());
}

QString TDlgGraphicsFontChars::TreePath() const
{
    return m_model->filePath(ShellTreeView1->currentIndex());
}

void TDlgGraphicsFontChars::SelectFolder(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    const QModelIndex index = m_model->index(folder);
    // An unknown path leaves the present selection as it is.
    if (!index.isValid())
        return;
    // Only the levels above the folder are opened; the folder itself is selected but not expanded.
    ExpandTo(ShellTreeView1, m_model, QFileInfo(folder).path());
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
}

void TDlgGraphicsFontChars::FolderChanged()
{
    // While the dialog is hidden nothing is scanned; Run queues a scan each time it shows the
    // dialog.
    if (!isVisible())
        return;
    StopLoading();
    // Read after StopLoading has raised it, so this scan is valid and the ones queued before are
    // not. Moving quickly through the tree thus scans only the folder reached last.
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] { ScanFolder(generation); });
}

// Shows the dialog for one font and returns true only when it was confirmed. The dialog outlives
// the call, so everything tied to the font or the folder's files is released again before
// returning.
bool TDlgGraphicsFontChars::Run(TGraphicFont* font)
{
    m_font = font;
    m_selected = -1;
    m_assign.ShowFont(font);
    for (int i = 0; i < GraphicFontSlotCount; ++i)
        RefreshSlot(i);
    // OK becomes available with the first change, through SetChanged.
    BtnOK->setEnabled(false);
    m_changed = false;
    StopLoading();
    const unsigned generation = m_generation;
    // Runs only once the event loop of ShowModal is turning, when the dialog is visible as
    // ScanFolder demands.
    QTimer::singleShot(0, this, [this, generation] { ScanFolder(generation); });
    const int result = ShowModal();
    {
        const QPointer<TDlgGraphicsFontChars> self(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        hide();
        // Makes queued scans and scroll steps void before the slots and the catalogue are taken
        // down.
        StopLoading();
        if (result == mrOk)
            m_assign.Commit(*font);
        else
            m_assign.Discard();
        // Releases the font and the slot pictures, which would otherwise stay in memory until the
        // next call.
        m_assign.ShowFont(nullptr);
        for (TFraGraphicFontChar* frame : m_charFrames)
            frame->SetThumbnail(QImage());
        QApplication::restoreOverrideCursor();
    }
    if (!m_currentFolder.isEmpty() && m_currentFolder != GSPath)
        GSPath = m_currentFolder;
    // The frames have to go first, since they point at entries of the catalogue cleared next.
    FreeFileFrames(0);
    m_catalogue.Clear();
    m_font = nullptr;
    return result == mrOk;
}

void TDlgGraphicsFontChars::StopLoading()
{
    // Queued single shots cannot be taken back, but they compare the generation they were given
    // with this one and return. The timer makes no such comparison and is stopped directly.
    ++m_generation;
    Timer1->stop();
}

bool TDlgGraphicsFontChars::LoaderRunning() const
{
    return Timer1->isActive();
}

// Removes frames from the end, so the remaining ones keep an index equal to their position. The
// selection is dropped first if its frame is among those deleted.
void TDlgGraphicsFontChars::FreeFileFrames(int keep)
{
    if (m_selected >= keep)
        m_selected = -1;
    while (int(m_fileFrames.size()) > keep) {
        delete m_fileFrames.back();
        m_fileFrames.pop_back();
    }
}

void TDlgGraphicsFontChars::LayoutFileFrames()
{
    // Rounded up: 13 files need (13 + 5) / 6 = 3 rows. An empty folder still keeps the height of
    // one row.
    const int rows = (int(m_fileFrames.size()) + FilesPerRow - 1) / FilesPerRow;
    m_filesContent->setFixedSize(FilesPerRow * FrameWidth, std::max(1, rows) * FileFrameHeight);
    for (TFraGraphicFontFile* frame : m_fileFrames)
        frame->move(
            FrameWidth * (frame->Index() % FilesPerRow), FileFrameHeight * (frame->Index() / FilesPerRow));
}

// Fills the upper area from the folder selected in the tree. Frames are reused where possible,
// missing ones are added and surplus ones deleted. The thumbnails in view are loaded at once, the
// others by the timer.
void TDlgGraphicsFontChars::ScanFolder(unsigned generation)
{
    if (generation != m_generation || !isVisible())
        return;
    const QString treePath = TreePath();
    // The closing slash matters to RefreshSlot, which compares beginnings of paths: without it a
    // file in /a/bc would count as lying in /a/b.
    m_currentFolder = treePath.endsWith(u'/') ? treePath : treePath + u'/';
    for (int i = 0; i < GraphicFontSlotCount; ++i)
        RefreshSlot(i); // border colours follow the folder
    // Done while the old frames still exist, so the red border is taken off before they are reused
    // or deleted.
    SelectFileFrame(-1);
    {
        // The jump to the top must not reach the scroll handler, which would raise the generation
        // and queue another round of loading.
        const QSignalBlocker quiet(SCGraphicFiles->verticalScrollBar());
        SCGraphicFiles->verticalScrollBar()->setValue(0);
    }
    // The scan may replace the entries, so no frame may keep a pointer to an old one.
    for (TFraGraphicFontFile* frame : m_fileFrames)
        frame->Attach(nullptr);
    if (m_catalogue.ScanPictureFolder(m_currentFolder)) {
        const int count = m_catalogue.Count();
        TStatusScope status(
            QStringLiteral("Durchsuchen von \"") + treePath + QStringLiteral("\" ..."), count);
        FreeFileFrames(count);
        for (int i = 0; i < count; ++i) {
            if (i >= int(m_fileFrames.size())) {
                auto* frame = new TFraGraphicFontFile(this, i, m_filesContent);
                // A child added to a parent that is already visible stays hidden until it is shown
                // explicitly.
                frame->show();
                m_fileFrames.push_back(frame);
            }
            m_fileFrames[i]->Attach(&m_catalogue.At(i));
            StatusWindow().StepProgress();
        }
    } else {
        FreeFileFrames(0);
    }
    LayoutFileFrames();
    MarkAssignedFiles();
    LoadVisibleThumbnails();
    m_nextThumbnail = 0;
    if (!m_fileFrames.empty())
        Timer1->start();
}

void TDlgGraphicsFontChars::LoadVisibleThumbnails()
{
    const int top = SCGraphicFiles->verticalScrollBar()->value();
    const int height = SCGraphicFiles->viewport()->height();
    for (TFraGraphicFontFile* frame : m_fileFrames) {
        // Position relative to the visible part. A frame of height 130 at y -100 still shows 30
        // pixels and is loaded; one at y -130 is not.
        const int y = frame->y() - top;
        if (y + frame->height() > 0 && y < height && frame->Entry()
            && TGraphicsFontCharsInfos::LoadThumbnail(*frame->Entry()))
            frame->update();
    }
}

void TDlgGraphicsFontChars::TimerTick()
{
    // One picture per tick keeps the dialog responsive without a nested event loop.
    while (m_nextThumbnail < int(m_fileFrames.size())) {
        TFraGraphicFontFile* frame = m_fileFrames[m_nextThumbnail++];
        TGraphicsFontCharsInfo* entry = frame->Entry();
        // Entries already loaded or tried are passed over within the same tick. ThumbnailTried
        // keeps an unreadable file from being read again each time the timer restarts.
        if (entry && entry->Thumbnail.isNull() && !entry->ThumbnailTried) {
            if (TGraphicsFontCharsInfos::LoadThumbnail(*entry))
                frame->update();
            // One attempt ends the tick, whether it gave a picture or not.
            return;
        }
    }
    Timer1->stop();
}

void TDlgGraphicsFontChars::SelectFileFrame(int index)
{
    if (m_selected >= 0 && m_selected < int(m_fileFrames.size()))
        m_fileFrames[m_selected]->SetSelected(false);
    // An index without a frame, such as -1, means no selection.
    m_selected = index >= 0 && index < int(m_fileFrames.size()) ? index : -1;
    if (m_selected >= 0)
        m_fileFrames[m_selected]->SetSelected(true);
}

// Brings thumbnail, delete button and border of a slot in line with m_assign. It has to be called
// after every change to the slot, and also when the folder changes, because the border depends on
// it.
void TDlgGraphicsFontChars::RefreshSlot(int slot)
{
    TFraGraphicFontChar* frame = m_charFrames.at(slot);
    TCharSlotState& state = m_assign.Slot(slot);
    TGFCharInfo* shown = state.Shown();
    frame->SetThumbnail(shown ? FittedThumbnail(shown->GetImage()) : QImage());
    frame->BtnDelete->setVisible(shown != nullptr);
    QColor border = Grey;
    // Green marks a picture whose file exists under the current folder, blue one from elsewhere or
    // whose file is gone, grey an empty slot.
    if (shown)
        border = !m_currentFolder.isEmpty() && shown->FileName.startsWith(m_currentFolder)
                && QFileInfo::exists(shown->FileName)
            ? Green
            : QColor(Qt::blue);
    frame->SetBorderColor(border);
}

void TDlgGraphicsFontChars::MarkAssignedFiles()
{
    // All marks are cleared first, so a file that lost its slot loses its mark as well. If several
    // slots use one file, the last of them in table order is shown, as a frame has room for one
    // character.
    for (TFraGraphicFontFile* frame : m_fileFrames)
        frame->SetAssignedChar(QChar());
    for (int slot = 0; slot < GraphicFontSlotCount; ++slot) {
        const TGFCharInfo* shown = m_assign.Slot(slot).Shown();
        if (!shown)
            continue;
        const int index = m_catalogue.IndexOf(shown->FileName);
        // A picture from another folder is not expected in the catalogue and simply gets no mark.
        if (index >= 0 && index < int(m_fileFrames.size()))
            m_fileFrames[index]->SetAssignedChar(GraphicFontCharTable().at(slot));
    }
}

void TDlgGraphicsFontChars::SetChanged()
{
    m_changed = true;
    BtnOK->setEnabled(true);
}

// Returns true only if the slot was changed. Everything is checked again here, because the call
// arrives after the drag has ended and a file index was not tested for its upper limit before.
bool TDlgGraphicsFontChars::DropOnSlot(int slot, bool fromFile, int index)
{
    if (slot < 0 || slot >= GraphicFontSlotCount)
        return false;
    if (fromFile ? (index < 0 || index >= m_catalogue.Count())
                 : (index < 0 || index >= GraphicFontSlotCount || index == slot
                     || !m_assign.Slot(index).HasPicture()))
        return false;
    if (m_assign.Slot(slot).HasPicture()) {
        TExtDialog ask(this);
        ask.Title = QStringLiteral("Warnung!");
        ask.DialogType = mtWarning;
        ask.SetBtnSystem({ mbYes, mbNo });
        ask.SetBtnDefault(2);
        ask.Info = { QStringLiteral("Für das Zeichen \"%s\" gibt es bereits eine Grafik!"), QString(),
            QStringLiteral("Soll die vorhandene Grafik ersetzt werden?") };
        // Any answer but Yes leaves both slots as they were.
        if (ask.RunFmt(SlotText(slot)) != mrYes)
            return false;
    }
    if (fromFile) {
        m_assign.AssignFile(slot, m_catalogue.At(index).FilePath, true);
    } else {
        m_assign.MoveSlot(index, slot);
        // The move affects two slots, so the source is redrawn too.
        RefreshSlot(index);
    }
    RefreshSlot(slot);
    MarkAssignedFiles();
    SetChanged();
    return true;
}

void TDlgGraphicsFontChars::EmptySlot(int slot)
{
    m_assign.Empty(slot);
    RefreshSlot(slot);
    MarkAssignedFiles();
    SetChanged();
}

// Assigns the selected file to the slot of the typed character. Unlike a drop it replaces an
// existing picture without asking.
void TDlgGraphicsFontChars::KeyPress(QChar& key)
{
    if (m_selected < 0 || m_selected >= int(m_fileFrames.size()) || !m_fileFrames[m_selected]->Entry())
        return;
    const int slot = SlotOfTypedChar(key);
    // A character without a slot is left in key and goes on to the control that has the focus.
    if (slot < 0)
        return;
    m_assign.AssignFile(slot, m_fileFrames[m_selected]->Entry()->FilePath, false);
    RefreshSlot(slot);
    SCGraphicChars->ensureWidgetVisible(m_charFrames.at(slot));
    MarkAssignedFiles();
    // Comes after MarkAssignedFiles so that the frame shows the character just typed even if a
    // later slot uses the same file.
    m_fileFrames[m_selected]->SetAssignedChar(key);
    SetChanged();
    key = QChar(); // the tree's type-ahead search does not see it
}

void TDlgGraphicsFontChars::CloseQuery(bool& canClose)
{
    // Asks only when there are changes to lose and the dialog was not confirmed with OK.
    if (ModalResult() != mrOk && m_changed) {
        TExtDialog ask(this);
        ask.Title = QStringLiteral("Verwerfen?");
        ask.DialogType = mtConfirmation;
        ask.SetBtnSystem({ mbYes, mbNo });
        ask.SetBtnDefault(2);
        ask.Info = { QStringLiteral("Wollen Sie alle Änderungen wirklich verwerfen?") };
        canClose = ask.Run() == mrYes;
    }
    // If the user stays in the dialog, the loading simply goes on.
    if (canClose)
        StopLoading();
}
