/*
 * Edits a layout field live behind a modal dialog and can put its old values back. Run goes
 * through Prepare, the modal show and Finish: Prepare copies the field into the scratch field
 * before a control can write to it, handlers then change the live field and report through
 * FieldChanged, and Finish either keeps the result or copies the scratch back. The button frame
 * turns clicks into action codes for ButtonAction, or into a modal result that ends the run. Each
 * dialog class reuses one instance, and its TDlgFeldClass carries the tab, the position and the
 * page captions from one run to the next. The free functions at the top hold rules that need no
 * widget.
 */
#include "dialogs/layout/dlg_feld_basis.h"

#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_basis.h"
#include "document/feld_flaeche.h"
#include "document/feld_handles.h"
#include "document/layout_basis.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// --- Widget-free rules ---------------------------------------------------------------------

TDlgButtonStates DlgButtonStates(bool changed, bool autoUpdate)
{
    // The values are positional: Vorschau, Zuweisen, Reset, Uebernehmen. With automatic update the
    // page already follows each change, so a changed dialog gives false, true, true, true; an
    // unchanged one gives four times false.
    return TDlgButtonStates { changed && !autoUpdate, changed, changed, changed };
}

QPoint DlgCornerPosition(TDlgCorner corner, const QRect& workArea, const QSize& formSize)
{
    // Right and bottom are measured from the work area's own edges, so that a panel on the
    // left or at the top of the screen does not pull the window off the far edge.
    const int left = workArea.left();
    const int top = workArea.top();
    // The width is used instead of QRect::right(), which lies one pixel short of the true edge. A
    // work area from x 100 with width 1820 and a window 600 wide give 1320, so the window ends
    // exactly at 1920. A window larger than the work area starts to the left of it.
    const int right = workArea.left() + workArea.width() - formSize.width();
    const int bottom = workArea.top() + workArea.height() - formSize.height();
    switch (corner) {
    case dcTopRight:
        return { right, top };
    case dcBottomRight:
        return { right, bottom };
    case dcBottomLeft:
        return { left, bottom };
    default:
        return { left, top };
    }
}

int ResolveStartTab(int requested, int last, const QList<bool>& tabVisible)
{
    const int tab = requested < 0 ? last : requested;
    // The range test must come before the subscript, since a remembered or requested index may not
    // fit this dialog's tabs. With tabs shown, shown, hidden, a request of -1 and a last tab of 2
    // end at 0, while a request of 1 gives 1 whatever the last tab was.
    if (tab < 0 || tab >= tabVisible.size() || !tabVisible[tab])
        return 0;
    return tab;
}

// Works in two rounds: the first collects the letters of captions that bring their own key,
// wherever they stand in the list, and the second gives the others a free letter in list order.
// The result has one entry per caption at the same index, which callers rely on.
QStringList AssignAccelerators(const QStringList& captions)
{
    // Letters already taken by captions that carry their own accelerator.
    QSet<QChar> used;
    // Returns the lower-case key letter, or a null QChar if there is none. A doubled "&" is a
    // literal character, so both halves are skipped; a single "&" at the end or before a space
    // does not count as a key.
    auto accelOf = [](const QString& caption) -> QChar {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != u'&')
                continue;
            if (caption[i + 1].isLetterOrNumber())
                return caption[i + 1].toLower();
            if (caption[i + 1] == u'&')
                ++i;
        }
        return QChar();
    };
    for (const QString& caption : captions) {
        const QChar c = accelOf(caption);
        if (!c.isNull())
            used.insert(c);
    }
    QStringList result;
    result.reserve(captions.size());
    for (const QString& caption : captions) {
        // Captions with their own key pass unchanged, even if two of them share a letter; only the
        // others are escaped and given a key.
        if (!accelOf(caption).isNull()) {
            result << caption;
            continue;
        }
        qsizetype at = -1;
        // First letters of words first, then any letter.
        for (int pass = 0; pass < 2 && at < 0; ++pass) {
            for (qsizetype i = 0; i < caption.size(); ++i) {
                const QChar c = caption[i];
                if (!c.isLetterOrNumber() || used.contains(c.toLower()))
                    continue;
                // The first pass accepts only a letter or digit that starts a word. If D is taken,
                // "Druck" finds nothing in pass 0 and gets R in pass 1, giving "D&ruck".
                if (pass == 0 && i > 0 && caption[i - 1].isLetterOrNumber())
                    continue;
                at = i;
                break;
            }
        }
        QString text = caption;
        text.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // With no free letter left, the caption stays without a key but is still escaped.
        if (at >= 0) {
            used.insert(caption[at].toLower());
            // Each "&" before the letter was doubled.
            const qsizetype shift = caption.left(at).count(u'&');
            // The position was found in the unescaped caption, so it moves by one for each "&"
            // before it. In "A & B" with A taken, B is at 4; the text becomes "A && B", the shift
            // is 1, and inserting at 5 gives "A && &B".
            text.insert(at + shift, u'&');
        }
        result << text;
    }
    return result;
}

// --- Program-wide state per dialog class ----------------------------------------------------

namespace {

std::vector<TDlgFeldClass*>& KnownClasses()
{
    // A local static is built on first use, so it is ready whatever the order in which the static
    // objects of other source files are initialised. The list holds plain pointers, so a
    // registered class object must outlive the last FreeFeldDialogs.
    static std::vector<TDlgFeldClass*> classes;
    return classes;
}

} // namespace

TDlgFeldBasis& TDlgFeldClass::GetInstance()
{
    // The QPointer turns null by itself when the owner window deletes the dialog, so the next call
    // makes a new one. Create must be set by then, because calling an empty std::function throws.
    if (!Instance) {
        // This flag is shared by all dialog classes, so the post routine is registered once and
        // frees every known class.
        static bool freeRegistered = false;
        if (!freeRegistered) {
            freeRegistered = true;
            // Post routines run first thing when the application object goes, while the
            // toolkit can still free windows.
            qAddPostRoutine(FreeFeldDialogs);
        }
        auto& classes = KnownClasses();
        // A class comes here again after its dialog was deleted; the search keeps it from being
        // listed twice.
        if (std::find(classes.begin(), classes.end(), this) == classes.end())
            classes.push_back(this);
        Instance = Create();
    }
    return *Instance;
}

void FreeFeldDialogs()
{
    // The classes stay in the list, so a later GetInstance can fill them again. Clearing LastLeft
    // makes the next Prepare centre the dialog, and dropping TabPageNames makes the captions be
    // read afresh.
    for (TDlgFeldClass* cls : KnownClasses()) {
        delete cls->Instance.data();
        cls->Instance = nullptr;
        cls->LastTabIndex = 0;
        cls->LastLeft = 0;
        cls->LastTop = 0;
        cls->TabPageNames.reset();
    }
}

void CollectTabPageNames(TDlgFeldClass& cls, const QTabWidget* pages)
{
    // A new list replaces the old one, so a second call does not append duplicates. Hidden tabs
    // are counted too, which keeps each list index equal to the page index.
    cls.TabPageNames = std::make_unique<QStringList>();
    for (int i = 0; i < pages->count(); ++i)
        cls.TabPageNames->append(pages->tabText(i));
}

void FillTabPagesMenu(TDlgFeldClass& cls, QMenu* menu)
{
    if (!menu)
        return;
    // The names are cached per class, so the dialog is built here only if neither an earlier menu
    // nor a Prepare has collected them.
    if (!cls.TabPageNames)
        CollectTabPageNames(cls, cls.GetInstance().PageControl1);
    const QList<QAction*> items = menu->actions();
    // Starts at 1 to spare the first item. The loop walks a copy of the action list, so removing
    // from the menu does not disturb it, and an action owned by some other object is detached but
    // not deleted.
    for (qsizetype i = 1; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        if (items[i]->parent() == menu)
            delete items[i];
    }
    for (int i = 0; i < cls.TabPageNames->size(); ++i) {
        QAction* item = menu->addAction((*cls.TabPageNames)[i]);
        item->setData(i);
    }
    // Accelerators over the whole menu, keeping the first item's own.
    const QList<QAction*> all = menu->actions();
    QStringList captions;
    for (QAction* item : all)
        captions << item->text();
    // The old items are gone by now, so their letters are free again. The first item's key is
    // reserved before any page caption gets one, and the texts go back by index.
    const QStringList withKeys = AssignAccelerators(captions);
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i]->setText(withKeys[i]);
}

// --- The button frame ---------------------------------------------------------------------

QImage CornerArrowGlyph(TDlgCorner corner, qreal ratio)
{
    // The drawing below uses 16 by 16 logical units and is scaled by the ratio, so a ratio of 2
    // gives a sharp image of 32 by 32 pixels.
    QImage image(qRound(16 * ratio), qRound(16 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);
    // An arrow pointing to the upper left, turned to its corner.
    p.translate(8, 8);
    // Positive angles turn clockwise, so this depends on TDlgCorner running clockwise from the top
    // left: dcTopRight is 1 and gives 90 degrees, dcBottomRight 180, dcBottomLeft 270. The two
    // translations make the turn go round the centre of the glyph.
    p.rotate(90.0 * int(corner));
    p.translate(-8, -8);
    const QColor ink(0, 0, 128);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 13), QPointF(4.5, 4.5));
    QPainterPath head;
    head.moveTo(2, 2);
    head.lineTo(10, 2.5);
    head.lineTo(2.5, 10);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(head);
    return image;
}

namespace {

TImageList& CornerArrowImages()
{
    // Built once by the lambda and shared by the corner buttons of every dialog. It is not deleted
    // here, so buttons may point to it for as long as they live.
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        for (int corner = dcTopLeft; corner <= dcBottomLeft; ++corner) {
            // The images are added in enum order because the buttons use the corner value itself
            // as image index.
            const int index = list->Add(CornerArrowGlyph(TDlgCorner(corner)));
            list->AddSharper(index, CornerArrowGlyph(TDlgCorner(corner), 2), 2);
        }
        return list;
    }();
    return *images;
}

TImgSpeedBtn* FrameButton(QWidget* parent, const char* name, const QString& hint, int standardImage)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->SetFlat(false);
    // A negative number leaves the images and the size to the caller, as the corner buttons need.
    // Otherwise the same picture serves the enabled and the disabled state.
    if (standardImage >= 0) {
        button->SetDefaultImages(true);
        button->SetEnabledIndex(standardImage);
        button->SetDisabledIndex(standardImage);
        button->setFixedSize(34, 30);
    }
    return button;
}

} // namespace

TFraDlgButtons::TFraDlgButtons(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraDlgButtons"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);

    const QString cornerHint = QStringLiteral("Verschiebt das Fenster\nin die entsprechende Ecke");
    auto* corners = new QGridLayout;
    corners->setSpacing(1);
    // Indexed by TDlgCorner, so the rows must keep the enum's order. The pointers to the members
    // let the loop below fill the fields.
    const std::pair<TImgSpeedBtn**, const char*> cornerButtons[4] = {
        { &BtnTopLeft, "BtnTopLeft" },
        { &BtnTopRight, "BtnTopRight" },
        { &BtnButtonRight, "BtnButtonRight" },
        { &BtnButtomLeft, "BtnButtomLeft" },
    };
    // Each point is a grid cell with the row in x and the column in y: { 0, 1 } is the top right,
    // { 1, 0 } the bottom left. The order is again that of TDlgCorner.
    const QPoint cells[4] = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
    for (int corner = dcTopLeft; corner <= dcBottomLeft; ++corner) {
        TImgSpeedBtn* button = FrameButton(this, cornerButtons[corner].second, cornerHint, -1);
        button->SetEnabledImages(&CornerArrowImages());
        button->SetEnabledIndex(corner);
        button->setFixedSize(17, 17);
        button->SetMargin(0);
        button->OnClick = [this, corner](QObject*) { MoveToCorner(TDlgCorner(corner)); };
        corners->addWidget(button, cells[corner].x(), cells[corner].y());
        *cornerButtons[corner].first = button;
    }
    column->addLayout(corners);
    column->addSpacing(8);

    BtnVorschau = FrameButton(this, "BtnVorschau", QStringLiteral("Vorschau"), 8);
    BtnZuweisen = FrameButton(this, "BtnZuweisen", QStringLiteral("Zuweisen"), 3);
    BtnReset = FrameButton(this, "BtnReset", QStringLiteral("Zurücksetzen"), 38);
    BtnUebernehmen
        = FrameButton(this, "BtnUebernehmen", QStringLiteral("Übernehmen und\nFenster schließen"), 9);
    BtnVerwerfen = FrameButton(this, "BtnVerwerfen", QStringLiteral("Verwerfen und\nFenster schließen"), 4);
    BtnHilfe = FrameButton(this, "BtnHilfe", QStringLiteral("Hilfe"), 2);
    for (TImgSpeedBtn* button :
        { BtnVorschau, BtnZuweisen, BtnReset, BtnUebernehmen, BtnVerwerfen, BtnHilfe }) {
        button->SetTabStop(true);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch();

    BtnVorschau->OnClick = [this](QObject*) { DoAction(daVorschau); };
    // A number being typed is committed by the dialog's own check (CheckInputOnExit) in the
    // assign action, and by the form's when the apply result ends it.
    BtnZuweisen->OnClick = [this](QObject*) { DoAction(daZuweisen); };
    BtnReset->OnClick = [this](QObject*) { DoAction(daReset); };
    // Only this button and the next one end the dialog; the others send their code and leave it
    // open.
    BtnUebernehmen->OnClick = [this](QObject*) { EndWith(mrYes, daUebernehmen); };
    BtnVerwerfen->OnClick = [this](QObject*) { EndWith(mrNo, daVerwerfen); };
    BtnHilfe->OnClick = [this](QObject*) { DoAction(daHilfe); };
    SetChanged(false);
}

void TFraDlgButtons::SetChanged(bool changed)
{
    m_changed = changed;
    // The automatic update option is read at each call, so a change of the option reaches
    // "Vorschau" with the next SetChanged.
    const TDlgButtonStates states = DlgButtonStates(changed, DlgAutoUpdate);
    BtnVorschau->setEnabled(states.Vorschau);
    BtnZuweisen->setEnabled(states.Zuweisen);
    BtnReset->setEnabled(states.Reset);
    BtnUebernehmen->setEnabled(states.Uebernehmen);
}

void TFraDlgButtons::DoAction(uint8_t code)
{
    // The handler is set at the end of FormCreate; until then an action has no effect.
    if (OnAction)
        OnAction(this, code);
}

void TFraDlgButtons::EndWith(int modalResult, uint8_t code)
{
    // Ending with the values checks the focused input first; a refused value keeps the form.
    if (TForm* form = ParentTForm(this); form && !form->SetModalResult(modalResult))
        return;
    // Reached only after the result was accepted, or when the frame stands in no TForm, where just
    // the code is sent.
    DoAction(code);
}

void TFraDlgButtons::MoveToCorner(TDlgCorner corner)
{
    QWidget* form = window();
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame geometry includes the title bar and borders, and move() places that outer frame as
    // well, so the visible edge meets the corner. The available geometry leaves out task bars and
    // panels.
    form->move(DlgCornerPosition(corner, screen->availableGeometry(), form->frameGeometry().size()));
}

// --- The dialog base ----------------------------------------------------------------------

TDlgFeldBasis::TDlgFeldBasis(QWidget* parent)
    : TForm(parent ? parent : MainForm())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->setSpacing(6);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every tab stays in reach: the dialog is as wide as its tab row.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(PageControl1, 1);
    FraDlgButtons = new TFraDlgButtons(this);
    row->addWidget(FraDlgButtons);
    // Escape discards, as the frame's "Verwerfen" does (its buttons are speed buttons, which
    // the form cannot find as its cancel or default button).
    SetCancelAction([this] {
        TImgSpeedBtn* discard = FraDlgButtons->BtnVerwerfen;
        if (discard->isEnabled() && discard->isVisible())
            discard->Click();
    });
    // Return applies, as "Übernehmen" does, wherever the focus is but on another button.
    SetDefaultAction([this] {
        // "Übernehmen" is disabled while nothing has changed, so Return does nothing in an
        // untouched dialog. Going through the button keeps the key and the mouse on the same path
        // through EndWith.
        TImgSpeedBtn* apply = FraDlgButtons->BtnUebernehmen;
        if (apply->isEnabled() && apply->isVisible())
            apply->Click();
    });
    PMTabSheets = new QMenu(this);
    PMTabSheets->setObjectName(QStringLiteral("PMTabSheets"));
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));

    // Connected before any page exists, so adding the first tab already calls PageControl1Change,
    // at a moment when m_pageHelp is still empty. The range test there covers this.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(PageControl1->tabBar(), &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { TabRowMouseUp(pos); });
    connect(PMTabSheets, &QMenu::triggered, this, [this](QAction* item) { TabSheetMenuClick(item); });
}

TDlgFeldBasis::~TDlgFeldBasis() = default;

QWidget* TDlgFeldBasis::AddPage(const QString& caption, int helpContext)
{
    auto* page = new QWidget(PageControl1);
    ::SetHelpContext(page, helpContext);
    PageControl1->addTab(page, caption);
    // m_pageHelp runs parallel to the tab indexes, so a page must be added through here and not by
    // a direct addTab, or the help contexts shift against the tabs.
    m_pageHelp.append(helpContext);
    return page;
}

TAreaPages TDlgFeldBasis::AddAreaPages()
{
    TAreaPages pages;
    pages.TSRahmenFuellung = AddPage(QStringLiteral("Rahmen + Füllung"), 88);
    pages.TSRahmenFuellung->setObjectName(QStringLiteral("TSRahmenFuellung"));
    pages.TSSchatten = AddPage(QStringLiteral("Feldschatten"), 255);
    pages.TSSchatten->setObjectName(QStringLiteral("TSSchatten"));
    pages.TSLageGroesse = AddPage(QStringLiteral("Lage + Größe des Feldes"), 2);
    pages.TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));
    const TFillBorderPage fillBorder = LayFillBorderPage(pages.TSRahmenFuellung);
    pages.MitDrehen = fillBorder.MitDrehen;
    pages.Fuellung = fillBorder.Fuellung;
    pages.Rahmen = fillBorder.Rahmen;
    pages.Schatten = new TFraSchatten(pages.TSSchatten);
    FillPageWithFrame(pages.TSSchatten, pages.Schatten);
    pages.LageGroesse = new TFraLageGroesse(pages.TSLageGroesse);
    FillPageWithFrame(pages.TSLageGroesse, pages.LageGroesse);
    TMyCheckBox* rotate = pages.MitDrehen;
    // The guard keeps a tick set during loading from being written back or marking the dialog
    // changed, and covers a click while no field is bound.
    rotate->OnClick = [this, rotate](QObject*) {
        if (Loading() || !m_field)
            return;
        m_field->RotateContents = rotate->Checked();
        FieldChanged(DlgAutoUpdate);
    };
    return pages;
}

void TDlgFeldBasis::BindAreaPositionFrame(TFraLageGroesse* frame)
{
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    frame->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    frame->PnAbstand->show();
    BindPositionFrame(frame);
}

QTimer* TDlgFeldBasis::AddTypingTimer(std::function<void()> step)
{
    m_typingTimer = new QTimer(this);
    m_typingTimer->setObjectName(QStringLiteral("Timer1"));
    m_typingTimer->setInterval(500);
    // Starting a running timer begins the wait again. Starts at 0, 200 and 400 ms therefore lead
    // to a single step at 900 ms.
    m_typingTimer->setSingleShot(true);
    m_typingStep = std::move(step);
    // Calls the member and not the parameter, which has been moved from. ButtonAction and Finish
    // run the same member when they bring a waiting step forward.
    connect(m_typingTimer, &QTimer::timeout, this, [this] { m_typingStep(); });
    return m_typingTimer;
}

void TDlgFeldBasis::FormCreate(std::unique_ptr<TFeldBasis> scratch)
{
    // The page control's visual style is the desktop's: nothing to switch off here.
    BuildTabSheetMenu();
    // The dialog owns the scratch field and keeps it from run to run; Prepare overwrites its
    // values each time, so it must exist before the first Prepare.
    m_scratch = std::move(scratch);
    PageControl1->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when tab 0 is already current, which
    // would leave the form without its help context.
    PageControl1Change();
    FraDlgButtons->OnAction = [this](QObject* sender, uint8_t code) { ButtonAction(sender, code); };
}

void TDlgFeldBasis::BuildTabSheetMenu()
{
    PMTabSheets->clear();
    QStringList captions;
    QList<int> pages;
    // Hidden tabs get no item, so a menu row can differ from the page index; each item therefore
    // carries the page index as its data. SyncTabSheetMenu only shows or hides the items made
    // here, so a page hidden at this point does not appear later.
    for (int i = 0; i < PageControl1->count(); ++i) {
        if (!PageControl1->isTabVisible(i))
            continue;
        captions << PageControl1->tabText(i);
        pages << i;
    }
    const QStringList withKeys = AssignAccelerators(captions);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QAction* item = PMTabSheets->addAction(withKeys[i]);
        item->setData(pages[i]);
    }
}

void TDlgFeldBasis::SyncTabSheetMenu()
{
    for (QAction* item : PMTabSheets->actions()) {
        const int page = item->data().toInt();
        // Only the visibility changes; the keys given in BuildTabSheetMenu stay, so a page keeps
        // its letter whichever other tabs a field hides.
        item->setVisible(page >= 0 && page < PageControl1->count() && PageControl1->isTabVisible(page));
    }
}

void TDlgFeldBasis::TabSheetMenuClick(QAction* item)
{
    if (!item)
        return;
    PageControl1->setCurrentIndex(item->data().toInt());
    PageControl1Change();
}

void TDlgFeldBasis::PageControl1Change()
{
    const int index = PageControl1->currentIndex();
    // The index is -1 for a tab widget without pages, and can be ahead of m_pageHelp while AddPage
    // is adding the first one.
    if (index >= 0 && index < m_pageHelp.size())
        SetHelpContext(m_pageHelp[index]);
}

void TDlgFeldBasis::TabRowMouseUp(const QPoint& pos)
{
    QTabBar* bar = PageControl1->tabBar();
    // tabAt gives -1 beside the tabs, so a right click on the empty part of the row opens nothing.
    if (bar->tabAt(pos) >= 0)
        PMTabSheets->popup(bar->mapToGlobal(pos));
}

void TDlgFeldBasis::closeEvent(QCloseEvent* event)
{
    // The close box discards, like "Verwerfen": it never waits for a valid value.
    event->ignore();
    // The close event itself is refused, so the window goes through the modal result like any
    // other ending, and Finish gets mrNo and restores the field. Unlike EndWith, no action code is
    // sent.
    SetModalResult(mrNo);
}

void TDlgFeldBasis::BindPositionFrame(TFraLageGroesse* frame)
{
    // A value an input commits late (posted) may arrive after Finish: no field then.
    frame->OnBereichChange = [this](QObject*, TLayoutBereich* area) {
        if (!m_field)
            return;
        m_field->SetBereich(area);
        FieldChanged(DlgAutoUpdate);
    };
    frame->OnDrehungChange = [this](QObject*, REAL degrees) {
        if (!m_field)
            return;
        m_field->SetAngle(degrees);
        FieldChanged(DlgAutoUpdate);
    };
    frame->OnSizeChange = [this, frame](QObject*) {
        if (!m_field)
            return;
        frame->StoreAll(m_field);
        FieldChanged(DlgAutoUpdate);
    };
    frame->OnPositionChange = [this, frame](QObject*) {
        if (!m_field)
            return;
        frame->StorePosition(m_field);
        FieldChanged(DlgAutoUpdate);
    };
    // Typing alone writes nothing to the field and does not repaint; it only enables the buttons.
    // It needs no test for a field because it touches just the button frame.
    frame->OnChange = [this](QObject*) { FraDlgButtons->SetChanged(true); };
}

void TDlgFeldBasis::RangeError(const QString& minValue, const QString& maxValue)
{
    MsgRangeError->RunFmt(minValue, maxValue);
}

void TDlgFeldBasis::Prepare(TFeldBasis* field, TPreview* preview, int tabIndex)
{
    TDlgFeldClass& cls = ClassState();
    // LastLeft also tells whether a position is remembered: it starts at 0, and a value of zero or
    // less centres the dialog over the main form.
    if (cls.LastLeft > 0) {
        SetPosition(poDesigned);
        move(cls.LastLeft, cls.LastTop);
    } else {
        SetPosition(poMainFormCenter);
    }
    if (!cls.TabPageNames)
        CollectTabPageNames(cls, PageControl1);

    m_field = field;
    m_preview = preview;
    m_assigned = false;
    // The copy has to be taken before BindFrames and LoadControls give the controls access to the
    // live field; otherwise discarding could not return to the values at opening. m_assigned is
    // cleared above because the instance is reused.
    AssignField(*m_scratch, *field);
    BindFrames();
    SyncTabSheetMenu();
    LoadControls();
    // Set after loading, so that a change mark raised by filling the controls does not survive. A
    // new field counts as changed, which lets the user apply it without editing anything.
    FraDlgButtons->SetChanged(field->IsNew);

    QList<bool> visible;
    // Read only now, since BindFrames decides which tabs this field hides.
    for (int i = 0; i < PageControl1->count(); ++i)
        visible << PageControl1->isTabVisible(i);
    PageControl1->setCurrentIndex(ResolveStartTab(tabIndex, cls.LastTabIndex, visible));
    PageControl1Change();
    BeforeShow();
}

bool TDlgFeldBasis::Finish(int modalResult)
{
    TDlgFeldClass& cls = ClassState();
    cls.LastTabIndex = PageControl1->currentIndex();
    if (m_typingTimer) {
        // Must be read before stop(), after which the timer is never active. A waiting step runs
        // only when the changes are kept; on discard its result would be overwritten by the
        // restored values.
        const bool pending = m_typingTimer->isActive();
        m_typingTimer->stop();
        if (modalResult == mrYes && pending && m_field)
            m_typingStep();
    }
    // Called while m_field is still set, so an override can reach the field and let its frames go
    // of it.
    BeforeFinish(modalResult);
    if (m_field) {
        if (modalResult == mrYes) {
            m_field->IsNew = false;
            m_field->UpdateTreeNode();
            MarkLayoutChanged();
        } else {
            RestoreFromScratch();
            // Repaints whatever the automatic update option says, because the page may still show
            // the discarded values.
            FieldChanged(true);
        }
    }
    cls.LastLeft = x();
    cls.LastTop = y();
    // The instance lives on while the caller may free the field. The handlers test this pointer,
    // so an event that arrives late writes nothing.
    m_field = nullptr;
    m_preview = nullptr;
    // "Zuweisen" followed by "Verwerfen" gives true: the field went back to the assigned values,
    // not to those at opening.
    return modalResult == mrYes || m_assigned;
}

bool TDlgFeldBasis::Run(TFeldBasis* field, TPreview* preview, int tabIndex)
{
    Prepare(field, preview, tabIndex);
    const int result = ShowModal();
    return Finish(result);
}

// The field's laid-out glyphs and its node in the field inspector show what was typed since;
// both must follow the values put back.
void TDlgFeldBasis::RestoreFromScratch()
{
    // Copies values into the same field object, so the pointers the caller and the frames hold to
    // the field itself stay valid.
    AssignField(*m_field, *m_scratch);
    m_field->ResetCache();
    m_field->UpdateTreeNode();
}

void TDlgFeldBasis::FieldChanged(bool repaint)
{
    if (repaint && m_field) {
        // The whole sheet: a moved or shrunk field leaves its old place to repaint too.
        if (m_field->Bereich && m_field->Preview)
            m_field->Preview->InvalidateSheetRect(m_field->Bereich->Sheet().GetSheetRect().ToQ());
        else
            m_field->InvalidatePreview();
    }
    // Stands outside the repaint branch, so the dialog is marked changed without a repaint too. A
    // caller that wants a clean state has to call SetChanged(false) afterwards.
    FraDlgButtons->SetChanged(true);
}

void TDlgFeldBasis::ButtonAction(QObject*, uint8_t Code)
{
    // "Vorschau" and "Zuweisen" must see the text typed last, laid out.
    if (m_typingTimer && m_typingTimer->isActive() && (Code == daZuweisen || Code == daVorschau))
        m_typingStep();
    // The dialog's own focused control, also while a message has the keyboard.
    QWidget* focused = focusWidget();
    switch (Code) {
    case daVorschau:
        FieldChanged(true);
        break;
    case daZuweisen:
        // A refused input leaves everything as it was: the scratch copy, the new flag and the
        // buttons.
        if (!m_field || !CheckInputOnExit(focused))
            return;
        m_field->IsNew = false;
        m_field->UpdateTreeNode();
        // The opposite direction to RestoreFromScratch: the live values become the state that a
        // later reset or discard returns to.
        AssignField(*m_scratch, *m_field);
        MarkLayoutChanged();
        m_assigned = true;
        FraDlgButtons->SetChanged(false);
        ReenterInput(focused);
        break;
    case daReset:
        if (!m_field)
            return;
        // Comes before the restore, so that a half-typed value is not committed over the values
        // put back.
        CancelInputOnExit(focused);
        RestoreFromScratch();
        LoadControls();
        FieldChanged(true);
        // Has to follow FieldChanged, which always sets the changed mark.
        FraDlgButtons->SetChanged(false);
        ReenterInput(focused);
        break;
    case daHilfe: {
        const int index = PageControl1->currentIndex();
        if (index >= 0 && index < m_pageHelp.size())
            HelpViewer().DisplayHelpByContext(m_pageHelp[index]);
        break;
    }
    default: // apply and discard: the modal result is already set
        break;
    }
}

void FillPageWithFrame(QWidget* page, QWidget* frame)
{
    // The page must not have a layout yet, since Qt does not replace an existing one. Adding the
    // frame also makes it a child of the page.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

void TAreaPages::Load(TFeldFlaeche& field) const
{
    // The frames get plain pointers to the field's own line, fill and shadow objects, which the
    // field keeps owning. Release must therefore run before the field is freed.
    Rahmen->LoadLineInfo(field.Line.get(), field.BorderVisible, StoresOf(field));
    Fuellung->LoadFill(field.Fill.get(), nullptr, StoresOf(field));
    Schatten->LoadSchatten(field.Shadow.get());
    MitDrehen->SetChecked(field.RotateContents);
}

void TAreaPages::Release() const
{
    // Passing the present tick back leaves the border check box as it is while the line itself is
    // let go. MitDrehen needs no release, as its handler goes through the dialog's m_field.
    Rahmen->LoadLineInfo(nullptr, Rahmen->BorderOn(), nullptr);
    Fuellung->FreeFill();
    Schatten->LoadSchatten(nullptr);
}

TFillBorderPage LayFillBorderPage(QWidget* page, bool rotateShown, const QString& rotateCaption)
{
    TFillBorderPage parts;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    parts.MitDrehen = new TMyCheckBox(rotateCaption, page);
    parts.MitDrehen->setObjectName(QStringLiteral("CBMitDrehen"));
    // The check box is made even when it is not offered, so code that sets or reads it needs no
    // null test; a hidden widget takes no room in the layout.
    if (!rotateShown)
        parts.MitDrehen->hide();
    layout->addWidget(parts.MitDrehen);
    parts.Fuellung = new TFraFuellung3(page);
    parts.Fuellung->setObjectName(QStringLiteral("FraFuellung"));
    parts.Fuellung->setFixedHeight(120);
    layout->addWidget(parts.Fuellung);
    parts.Rahmen = new TFraRahmen3(page);
    // The fill frame has a fixed height, so the stretch factor gives all remaining height to the
    // border frame.
    layout->addWidget(parts.Rahmen, 1);
    return parts;
}
