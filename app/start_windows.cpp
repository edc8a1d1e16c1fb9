/*
 * Builds and runs two modal windows around the start picture: the welcome window, which yields a
 * start choice from 0 to 3, and the about box. ShowWelcomeWindow passes the last file and a
 * preselection to the constructor, runs the window and reads the choice back through Choice. The
 * numbers follow the order of the radio buttons, and ChoiceOfButtons maps the checked one to its
 * number, so buttons, preselection and mapping must change together. MakePictureLabel supplies the
 * picture with its two text lines to both windows.
 */
#include "app/start_windows.h"

#include "app/data_folder_setup.h"
#include "app/main_window_dialogs.h"
#include "app/product.h"
#include "app/start_picture.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// The picture with the version and rights line over its lower right corner.
QLabel* MakePictureLabel(QWidget* parent, QLabel*& version, QLabel*& rights)
{
    auto* picture = new QLabel(parent);
    picture->setPixmap(QPixmap::fromImage(StartPicture()));
    picture->setFixedSize(StartPictureWidth, StartPictureHeight);
    // Both labels are children of the picture: their positions count from its corner, and they are
    // deleted with it. The caller gets them through the reference parameters.
    version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(VersionText), picture);
    rights = new QLabel(QString::fromUtf8(ProductRightsLine), picture);
    for (QLabel* label : { version, rights }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(90, 60, 50));
        label->setPalette(palette);
        // The size must fit the text before the moves below, which use width and height to align
        // the labels on the right.
        label->adjustSize();
    }
    // The version stands one line above the rights. With labels 16 high its top is at 392 - 32 -
    // 12 = 348 and that of the rights at 392 - 16 - 10 = 366, which leaves a gap of 2.
    version->move(StartPictureWidth - version->width() - 12, StartPictureHeight - 2 * version->height() - 12);
    rights->move(StartPictureWidth - rights->width() - 12, StartPictureHeight - rights->height() - 10);
    return picture;
}

} // namespace

QString LastLayoutCaption(const QString& fileName, const QFontMetrics& metrics)
{
    // Only the file name is shortened, so the question around it stays whole; eliding in the
    // middle keeps the start of the path and the end of the name readable.
    return QStringLiteral("... mit der zuletzt gespeicherten Layout-Datei\n\"")
        + metrics.elidedText(fileName, Qt::ElideMiddle, 400) + QStringLiteral("\" starten?");
}

int ChoiceOfButtons(bool last, bool choose, bool fresh)
{
    // The first true flag wins. The fourth button has no flag, so 3 stands both for it and for
    // nothing checked.
    return last ? 0 : choose ? 1 : fresh ? 2 : 3;
}

TFrmWillkommen::TFrmWillkommen(QWidget* owner, const QString& lastFile, int choice)
    : TForm(owner)
{
    setObjectName(QStringLiteral("FrmWillkommen"));
    // No frame shows the title; a reader still names the window by it.
    setWindowTitle(QString::fromUtf8(ProductTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(556, 576);
    // A thin border, as the window has no frame of its own.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setStyleSheet(QStringLiteral("color: #8a7a70;"));
    border->setGeometry(0, 0, 556, 576);
    // The border covers the whole window and is raised above the other widgets at the end; without
    // this attribute it would take the clicks meant for the buttons.
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(MakePictureLabel(this, LbVersion, LbCopyright));
    layout->addSpacing(6); // the group's title clear of the picture

    auto* group = new QGroupBox(QStringLiteral("Möchten Sie ..."), this);
    auto* choices = new QVBoxLayout(group);
    RBLastLayout = new TMyRadioButton(
        QStringLiteral("... das Programm mit der zuletzt gespeicherten Layout-Datei starten?"), group);
    RBOldLayout = new TMyRadioButton(
        QStringLiteral("... eine vorhandene Layout-Datei auswählen und das Programm damit starten?"), group);
    RBNewLayout = new TMyRadioButton(
        QStringLiteral("... das Programm mit einem neuen (leeren) Layout starten?"), group);
    RBNeuVorlage = new TMyRadioButton(
        QStringLiteral("... auf Basis einer Karten-Vorlage ein neues Layout erstellen?"), group);
    for (TMyRadioButton* rb : { RBLastLayout, RBOldLayout, RBNewLayout, RBNeuVorlage })
        choices->addWidget(rb);
    // The template choice is offered only when a handler for it is set at the time the window is
    // built.
    RBNeuVorlage->setEnabled(MainDialogs().OnlineTemplate != nullptr);
    auto* groupRow = new QHBoxLayout;
    groupRow->setContentsMargins(8, 0, 8, 0);
    groupRow->addWidget(group);
    layout->addLayout(groupRow);

    // An entry may be a bare name from the Layouts folder, so it is completed before the disk is
    // asked. An empty name is left empty and disables the first choice, as does a file that is
    // gone or a path that is a folder.
    const QString completed = lastFile.isEmpty() ? QString() : CompleteLayoutFileName(lastFile);
    if (!completed.isEmpty() && QFileInfo(completed).isFile())
        RBLastLayout->SetCaption(LastLayoutCaption(completed, RBLastLayout->fontMetrics()));
    else
        RBLastLayout->setEnabled(false);
    // Choice 0 counts only if the last file was found. With choice 0 and a missing file the first
    // button is disabled and stays unchecked, so the fallback below picks the new layout; choice 3
    // checks nothing here and ends there too.
    if (choice == 0)
        RBLastLayout->SetChecked(RBLastLayout->isEnabled());
    else if (choice == 1)
        RBOldLayout->SetChecked(true);
    else if (choice == 2)
        RBNewLayout->SetChecked(true);
    // Return never goes online unasked: without a choice that can be taken, a new empty layout.
    if (!RBLastLayout->isChecked() && !RBOldLayout->isChecked() && !RBNewLayout->isChecked())
        RBNewLayout->SetChecked(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    BtnStarten = new TImgButton(bkCustom, QStringLiteral("&Starten"), this);
    // The modal result is what ShowWelcomeWindow tests: mrOk takes the choice over, anything else
    // counts as leaving.
    BtnStarten->SetModalResult(mrOk);
    BtnStarten->SetDefault(true);
    BtnBeenden = new TImgButton(bkCustom, QStringLiteral("&Beenden"), this);
    BtnBeenden->SetModalResult(mrCancel);
    BtnBeenden->SetCancel(true);
    buttons->addWidget(BtnStarten);
    buttons->addWidget(BtnBeenden);
    layout->addLayout(buttons);
    // A click on a choice starts at once; connected after the preselection, which also clicks.
    for (TMyRadioButton* rb : { RBLastLayout, RBOldLayout, RBNewLayout, RBNeuVorlage })
        rb->OnClick = [this](QObject*) { BtnStarten->click(); };
    CenterFormOn(this, poScreenCenter);
    // Widgets created after the border lie above it, the picture among them, and would hide its
    // lines; hence the raise once all of them exist.
    border->raise();
}

void TFrmWillkommen::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Grows from its centre when the desktop animates tool tips.
    if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip))
        return;
    auto* grow = new QPropertyAnimation(this, "geometry", this);
    // The geometry at the time of showing is the end value, so the window finishes in the place it
    // was given. The animation deletes itself when it stops, and as a child of the window it goes
    // with it if that closes earlier.
    const QRect full = geometry();
    grow->setStartValue(QRect(full.center(), QSize(1, 1)));
    grow->setEndValue(full);
    grow->setDuration(200);
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

int TFrmWillkommen::Choice() const
{
    // RBNeuVorlage is not asked: when it is checked the other three are not, and the result is 3.
    return ChoiceOfButtons(RBLastLayout->isChecked(), RBOldLayout->isChecked(), RBNewLayout->isChecked());
}

bool ShowWelcomeWindow(QWidget* owner, const QString& lastFile, int& choice)
{
    TFrmWillkommen window(owner, lastFile, choice);
    // On leaving, the caller's choice keeps its old value; it is written only after mrOk, while
    // the window and its buttons still exist.
    if (window.ShowModal() != mrOk)
        return false;
    choice = window.Choice();
    return true;
}

TFrmInfobox::TFrmInfobox(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("FrmInfobox"));
    setWindowTitle(QString::fromUtf8(ProductTitle));
    // The width is the picture's 556 plus the margins of 4 on each side; of the height, 433 - 392
    // - 8 = 33 remain for the button and the spacing above it.
    setFixedSize(564, 433);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MakePictureLabel(this, LbVersion, LbCopyright));
    BtnOK = new TImgButton(bkOK, QString(), this);
    layout->addWidget(BtnOK, 0, Qt::AlignHCenter);
    // Only a box without an owner is centred on the screen here.
    if (!owner)
        CenterFormOn(this, poScreenCenter);
}

void ShowInfobox(QWidget* owner)
{
    TFrmInfobox box(owner);
    box.ShowModal();
}
