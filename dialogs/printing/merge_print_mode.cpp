/*
 * Decides how the mail-merge print dialog starts, builds it, and translates the chosen button into
 * a print mode. SeriendruckStart and SeriendruckMode hold the rules without touching a widget; the
 * constructor applies the first, and ExecuteSeriendruckDlg applies the second after OK. For
 * two-sided printing of several cards no button is preselected, and OK stays disabled until the
 * user picks one.
 */
#include "dialogs/printing/merge_print_mode.h"

TSeriendruckStart SeriendruckStart(bool twoSided, int cardCount)
{
    TSeriendruckStart start;
    start.DoppelEnabled = twoSided;
    // OK needs no choice when the layout is one-sided or there is a single card. Two-sided with 5
    // cards starts with OK disabled; two-sided with 1 card starts with it enabled and Single
    // checked.
    start.OkEnabled = !twoSided || cardCount == 1;
    if (cardCount == 1)
        start.Checked = TSeriendruckChoice::Single;
    return start;
}

int SeriendruckMode(TSeriendruckChoice checked)
{
    switch (checked) {
    case TSeriendruckChoice::Single:
        return sdEachCard;
    case TSeriendruckChoice::Reverse:
        return sdStackReverse;
    // Covers Normal and also None, which is what a one-sided job of several cards yields, since
    // its group is disabled and nothing is checked.
    default:
        return sdStackSameOrder;
    }
}

// ---- dialog -------------------------------------------------------------------------------------

#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/modal_results.h"
#include "controls/panels.h"
#include "dialogs/printing/merge_print_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int SeriendruckHelpContext = 310;

QLabel* Explanation(const QString& text, QWidget* parent)
{
    // The texts carry "\r\n" breaks; they are reduced to "\n" so that the label gets plain line
    // ends.
    auto* label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent);
    label->setIndent(20);
    return label;
}

} // namespace

TDlgSeriendruck::TDlgSeriendruck(bool twoSided, int cardCount, QWidget* owner)
    : TForm(owner)
{
    setWindowTitle(QStringLiteral("Seriendruck ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(SeriendruckHelpContext);
    auto* outer = new QVBoxLayout(this);
    TxtInfo = new TFormatLabel(this);
    TxtInfo->setObjectName(QStringLiteral("TxtInfo"));
    TxtInfo->SetFormat(QStringLiteral("Es werden nun %d Karten ausgedruckt."));
    TxtInfo->FormatCaption(cardCount);
    TxtInfo->setMinimumHeight(20);
    outer->addWidget(TxtInfo);

    GBDoppel = new TOskGroupBox(QStringLiteral("Doppelseitiger Druck:"), this);
    GBDoppel->setObjectName(QStringLiteral("GBDoppel"));
    outer->addWidget(GBDoppel);
    auto* group = new QVBoxLayout(GBDoppel);
    // Adds each button to the group's layout at once, so the order of the calls, mixed with the
    // explanations, is the order on screen.
    auto radio = [&](const char* name, const QString& caption) {
        auto* button = new TMyRadioButton(GBDoppel);
        button->setObjectName(QString::fromLatin1(name));
        button->SetCaption(caption);
        group->addWidget(button);
        return button;
    };
    RBSingle = radio("RBSingle", QStringLiteral("Jede Karte einzeln:"));
    group->addWidget(
        Explanation(QStringLiteral("Nachdem die Vorderseite gedruckt wurde, muss\r\ndas Blatt gedreht "
                                   "erneut eingelegt werden, damit\r\ndann sofort die Rückseite bedruckt "
                                   "werden kann."),
            GBDoppel));
    // Shared by both stack options, which differ only in how the printer drops the sheets.
    const QString stack
        = QStringLiteral("Es werden die Vorderseiten aller Karten gedruckt,\r\nerst dann braucht der "
                         "komplette, bedruckte Stapel\r\numgedreht wieder in den Druck eingelegt zu "
                         "werden.");
    RBNormal = radio("RBNormal", QStringLiteral("Ablage: Bedruckte Seite oben"));
    group->addWidget(Explanation(stack, GBDoppel));
    group->addWidget(
        Explanation(QStringLiteral("Wählen Sie diese Option, wenn der Drucker das Blatt mit\r\nder "
                                   "bedruckten Seite nach oben ablegt, wie dies z.B. bei\r\nvielen "
                                   "Farb-Tintenstrahldruckern der Fall ist."),
            GBDoppel));
    RBReverse = radio("RBReverse", QStringLiteral("Ablage: Bedruckte Seite nach unten"));
    group->addWidget(Explanation(stack, GBDoppel));
    group->addWidget(
        Explanation(QStringLiteral("Wählen Sie diese Option, wenn der Drucker das Blatt mit\r\nder "
                                   "bedruckten Seite nach unten ablegt, wie dies z.B. bei\r\nvielen "
                                   "Laserdruckern der Fall ist."),
            GBDoppel));

    const TOkCancelButtons buttons = AddOkCancelRow(outer, this);
    BtnOK = buttons.Ok;
    BtnCancel = buttons.Cancel;

    // Applied last, because it needs the group box, the buttons and OK to exist.
    const TSeriendruckStart start = SeriendruckStart(twoSided, cardCount);
    GBDoppel->SetEnabled(start.DoppelEnabled);
    BtnOK->setEnabled(start.OkEnabled);
    RBSingle->SetChecked(start.Checked == TSeriendruckChoice::Single);
    // A click on any of the three is a complete choice, so it is enough to enable OK. The handlers
    // capture this and use BtnOK, which is already set here.
    for (TMyRadioButton* button : { RBSingle, RBNormal, RBReverse })
        button->OnClick = [this](QObject*) { BtnOK->setEnabled(true); };
}

TSeriendruckChoice TDlgSeriendruck::Checked() const
{
    if (RBSingle->Checked())
        return TSeriendruckChoice::Single;
    if (RBReverse->Checked())
        return TSeriendruckChoice::Reverse;
    if (RBNormal->Checked())
        return TSeriendruckChoice::Normal;
    // Reached when no button is checked; SeriendruckMode accepts this value too.
    return TSeriendruckChoice::None;
}

bool ExecuteSeriendruckDlg(bool twoSided, int cardCount, int& mode, QWidget* owner)
{
    TDlgSeriendruck dialog(twoSided, cardCount, owner);
    // The mode is written only after OK, so the caller's value survives every other way of closing
    // the dialog.
    if (dialog.ShowModal() != mrOk)
        return false;
    mode = SeriendruckMode(dialog.Checked());
    return true;
}
