// Every dialog of the program that has a number input, opened as the program opens it (the
// field dialogs and the main window's dialogs through their registries, the others through
// their Execute routines): a value outside the input's range typed and confirmed with the
// dialog's OK keeps the dialog open with the range message (or pulls the value to its bound
// in view), and the dialog then ends without the value.
#include "app/backup_dialog.h"
#include "app/main_window_dialogs.h"
#include "base/formatting.h"
#include "base/program_state.h"
#include "base/gp_font_info.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/color_dialog.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/rich_edit.h"
#include "controls/rich_edit_attributes.h"
#include "controls/up_down.h"
#include "dialogs/layout/dlg_farben_muster.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/dlg_klonen.h"
#include "dialogs/layout/dlg_rahmen_muster.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"
#include "dialogs/layout/dlg_rich_edit_font.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "pictures/bild_basis.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "platform/system/mem_ini_file.h"
#include "dialogs/printing/quantity_print_dlg.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/document/field_test_fakes.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>

namespace {

void SettleEvents(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// Brings the page that holds `widget` to the front in every tab or page stack on the way up.
void ShowPageOf(QWidget* widget, QWidget* dialog)
{
    for (QWidget* w = widget; w && w != dialog; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

// A number input and a text outside its range that fits its edit.
struct TTypeableInput {
    QWidget* Input = nullptr;
    QLineEdit* Edit = nullptr;
    QString OutOfRange;
};

QString IntOutside(qint64 min, qint64 max, int maxLength)
{
    for (const qint64 value : { max + 1, min - 1 }) {
        if (value > INT_MAX || value < INT_MIN)
            continue;
        const QString text = QString::number(value);
        if (maxLength <= 0 || text.size() <= maxLength)
            return text;
    }
    return {};
}

std::optional<TTypeableInput> OutOfRangeFor(QWidget* widget)
{
    if (auto* input = qobject_cast<TIntInput*>(widget)) {
        if (input->ReadOnly() || input->NoEditing())
            return std::nullopt;
        return TTypeableInput { input, input->Edit(),
            IntOutside(input->Min(), input->Max(), input->Edit()->MaxLength()) };
    }
    if (auto* input = qobject_cast<TFloatInput*>(widget)) {
        if (input->ReadOnly() || input->NoEditing())
            return std::nullopt;
        return TTypeableInput { input, input->Edit(),
            FormatUserNumber(input->Max() + 1, input->Precision()) };
    }
    if (auto* input = qobject_cast<TNumUpDown*>(widget)) {
        if (input->ReadOnly() || input->NoEditing())
            return std::nullopt;
        return TTypeableInput { input, input->Edit(),
            IntOutside(input->Min(), input->Max(), input->Edit()->MaxLength()) };
    }
    return std::nullopt;
}

// The first number input of the dialog that can be reached and typed into, with the text typed.
std::optional<TTypeableInput> TypeOutOfRange(QWidget* dialog)
{
    const auto widgets = dialog->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        std::optional<TTypeableInput> found = OutOfRangeFor(widget);
        if (!found || found->OutOfRange.isEmpty())
            continue;
        ShowPageOf(widget, dialog);
        SettleEvents();
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        dialog->activateWindow();
        found->Edit->setFocus(Qt::TabFocusReason);
        SettleEvents();
        found->Edit->selectAll();
        QTest::keyClicks(found->Edit, found->OutOfRange);
        SettleEvents();
        if (found->Edit->text() == found->OutOfRange && found->Edit->hasFocus())
            return found;
    }
    return std::nullopt;
}

// The dialog's way to end with its values: the field dialogs' "Übernehmen", else the button
// that ends with OK or Yes (the default button first).
bool PressOk(QWidget* dialog)
{
    if (auto* apply = dialog->findChild<TImgSpeedBtn*>(QStringLiteral("BtnUebernehmen"))) {
        apply->Click();
        return apply->isEnabled();
    }
    auto* form = qobject_cast<TForm*>(dialog);
    if (form && form->DefaultButton()) {
        form->DefaultButton()->click();
        return true;
    }
    // A disabled OK would keep any dialog open: it does not count as pressed.
    const auto buttons = dialog->findChildren<TImgButton*>();
    for (TImgButton* button : buttons)
        if ((button->ModalResult() == mrOk || button->ModalResult() == mrYes) && button->isVisible()
            && button->isEnabled()) {
            button->click();
            return true;
        }
    return false;
}

struct TDialogCase {
    const char* Name;
    // Opens the dialog modally; answers whether it ended with its values.
    std::function<bool()> Run;
    // Makes the number inputs reachable where a choice of the dialog enables them.
    std::function<void(QWidget*)> Prepare = {};
};

// Pulled to the bound (AutoRange) rather than refused: visible in the input, never silent.
bool PullsIntoRange(QWidget* input)
{
    if (auto* i = qobject_cast<TCustomInput*>(input))
        return i->AutoRange();
    if (auto* u = qobject_cast<TNumUpDown*>(input))
        return u->AutoRange();
    return false;
}

class NumberInputDialogs : public ::testing::Test {
protected:
    NumberInputDialogs()
        : Fields(&Preview)
        , m_saved(MainDialogs())
    {
        doctest::InstallFakePrinter();
        InstallProgramDialogs();
        Sheet.SetCardType(1);
        SetLayoutKarte(&Sheet);
        Area = Sheet.GetBereichByPosition(0);
    }
    ~NumberInputDialogs() override
    {
        SetLayoutKarte(nullptr);
        ClearFeldDialogs();
        MainDialogs() = m_saved;
        TDlgSchriften::FreeInstance();
        TDlgRichEditFont::FreeInstance();
        MarkLayoutSaved();
    }

    // Runs the case: types a value out of range into its first reachable input, presses OK,
    // checks that the dialog stays, then cancels it.
    void Check(const TDialogCase& c)
    {
        SCOPED_TRACE(c.Name);
        QPointer<QWidget> under;
        bool acted = false;
        QStringList messages;
        // Messages over the dialog (its range message) are answered by a timer of their own:
        // a timer does not fire again while its own handler still runs the dialog.
        QTimer answerer;
        answerer.setInterval(5);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!under || !modal || modal == under || !modal->isVisible())
                return;
            messages.append(modal->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->QDialog::done(1);
            under->activateWindow();
        });
        answerer.start();
        // A dialog still open 400 turns of the driver after it was cancelled does not end; the
        // turns, not the clock, so that a busy machine cannot fail a dialog that is only slow.
        // (One that never opens is ended by the test's time-out, as any hang.)
        QTimer driver;
        driver.setInterval(5);
        int turnsAfterCancel = 0;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (acted && modal && modal->isVisible() && ++turnsAfterCancel > 400) {
                driver.stop();
                ADD_FAILURE() << "the dialog did not end";
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->QDialog::done(0);
                return;
            }
            if (!modal || !modal->isVisible())
                return;
            if (auto* files = qobject_cast<QFileDialog*>(modal); files && !acted) {
                files->reject(); // an empty graphic field first asks for a file
                return;
            }
            if (acted)
                return;
            acted = true;
            under = modal;
            (void)QTest::qWaitForWindowActive(modal, 1000);
            SettleEvents();
            if (c.Prepare)
                c.Prepare(modal);
            const std::optional<TTypeableInput> input = TypeOutOfRange(modal);
            if (!input) {
                ADD_FAILURE() << "no number input could be typed into in "
                              << modal->metaObject()->className();
            } else {
                EXPECT_TRUE(PressOk(modal)) << "no OK";
                SettleEvents(20);
                EXPECT_TRUE(modal->isVisible())
                    << "OK ended the dialog with " << input->OutOfRange.toStdString();
                if (PullsIntoRange(input->Input)) {
                    EXPECT_NE(input->Edit->text(), input->OutOfRange) << "pulled to the bound in view";
                } else {
                    EXPECT_EQ(input->Edit->text(), input->OutOfRange)
                        << "the value typed stays to be corrected";
                    EXPECT_FALSE(messages.isEmpty())
                        << input->Input->objectName().toStdString() << " refuses without saying its range";
                }
                Checked.append(QString::fromUtf8(c.Name) + QStringLiteral(": ") + input->Input->objectName()
                    + u' ' + input->OutOfRange
                    + (messages.isEmpty() ? QStringLiteral(" (no message)") : QString()));
            }
            if (modal->isVisible()) {
                auto* form = qobject_cast<TForm*>(modal);
                if (form && form->CancelButton())
                    form->CancelButton()->click();
                else
                    modal->close();
            }
        });
        driver.start();
        const bool ended = c.Run();
        driver.stop();
        answerer.stop();
        EXPECT_TRUE(acted) << "no dialog was shown";
        EXPECT_FALSE(ended) << "the dialog answered with its values";
    }

    std::unique_ptr<TFeldBasis> NewField(int kind)
    {
        return CreateNewField(kind, Area, &Preview, Area->WorkRect.X + 100, Area->WorkRect.Y + 100);
    }

    fieldtest::TFakePreview Preview { 0.2 };
    TLayoutKarte Sheet;
    TFelder Fields;
    TLayoutBereich* Area = nullptr;
    QStringList Checked;

private:
    TMainDialogs m_saved;
};

TEST_F(NumberInputDialogs, OkWithAValueOutOfRangeKeepsTheDialogOpen)
{
    QList<TDialogCase> cases;

    // The property dialog of every field kind that has one, through the registry.
    static const std::pair<int, const char*> kinds[]
        = { { fkText, "Textfeld" }, { fkPicture, "Bildfeld" }, { fkArea, "Fläche" }, { fkForm, "Form" },
              { fkLine, "Linie" }, { fkGraphic, "Grafik" }, { fkObject, "Objekt" }, { fkFrame, "Rahmen" },
              { fkQuantityText, "Mengentext" }, { fkShape, "Shape" }, { fkGraphicText, "Grafik-Text" } };
    for (const auto& [kind, name] : kinds) {
        if (!FeldDialogFor(kind)) {
            ADD_FAILURE() << name << " has no dialog registered";
            continue;
        }
        cases.append({ name, [this, kind = kind] {
                          std::unique_ptr<TFeldBasis> field = NewField(kind);
                          if (!field) {
                              ADD_FAILURE() << "no field of kind " << kind;
                              return false;
                          }
                          field->IsNew = false;
                          return FeldDialogFor(kind)->Execute(field.get(), &Preview, -1);
                      } });
    }

    // The main window's dialogs, through their table.
    cases.append(
        { "Kartenlayout", [this] { return MainDialogs().LayoutKarte(nullptr, Sheet, Fields, false); } });
    cases.append({ "Bereichslayout", [this] {
                      bool allSides = false;
                      return MainDialogs().LayoutBereich(nullptr, *Area, TAreaDialogTexts {}, allSides);
                  } });

    // The dialogs the commands and frames open by themselves.
    cases.append({ "Mengendruck", [] {
                      int copies = 1;
                      bool sorted = false;
                      return ExecuteMengenDruckDlg(false, false, copies, sorted, nullptr);
                  } });
    cases.append({ "Farben", [] {
                      TColor color = 0x563412;
                      return ExecuteColorDialog(color, false);
                  } });
    cases.append({ "Klonen", [] {
                      int count = 1;
                      bool horizontal = true;
                      int distance = 0;
                      return ExecuteKlonenDlg(count, horizontal, distance);
                  } });
    cases.append({ "Füllung", [] {
                      std::unique_ptr<TFillInfo> fill
                          = TFillInfo::CreateWithBlend(0, 0xFFFF0000, 0xFF0000FF, true, 0);
                      return TDlgFuellung::Execute(fill.get(), nullptr, nullptr);
                  } });
    cases.append({ "Rahmen-Muster", [] {
                      TRMusterInfo muster;
                      return TDlgRahmenMuster::Execute(muster);
                  } });
    cases.append({ "Rahmen-Zeichen", [] {
                      TRZeichenInfo zeichen;
                      return TDlgRahmenZeichen::Execute(zeichen);
                  } });
    cases.append({ "Farben-Muster", [] {
                      QList<TColor> colours { 0xFF0000, 0x00FF00 };
                      int32_t spacing = 10;
                      bool oscillating = false;
                      return TDlgFarbenMuster::Execute(colours, spacing, oscillating);
                  } });
    cases.append({ "Schrift", [] {
                      TGPFontInfo font;
                      return TDlgSchriften::Execute(QStringLiteral("Schrift"), font, QStringLiteral("Probe"));
                  } });
    cases.append({ "Rich-Text-Schrift",
        [] {
            TMyRichEdit edit;
            edit.setPlainText(QStringLiteral("Probe"));
            edit.selectAll();
            return TDlgRichEditFont::Execute(
                edit.SelAttributes(), QStringLiteral("Probe"), { QStringLiteral("Arial") });
        },
        [](QWidget* modal) {
            // "Übernehmen" waits for a face of the list.
            auto* dialog = static_cast<TDlgRichEditFont*>(modal);
            dialog->LBArt->setCurrentRow(0);
            dialog->LBArtClick();
        } });
    cases.append({ "Bild", [] {
                      TBildBasis picture;
                      QImage image(60, 40, QImage::Format_RGB32);
                      image.fill(Qt::darkCyan);
                      picture.LoadFromBitmap(image);
                      return TDlgBilder::Execute(picture, true);
                  } });
    cases.append({ "Datensicherung",
        [] {
            TMemIniFile options;
            return ExecuteBackupDialog(nullptr, options, QString());
        },
        [](QWidget* modal) {
            // The automatic backup's numbers are enabled with a time for it.
            auto* dialog = static_cast<TDlgDatensicherung*>(modal);
            dialog->PCBackup->SetActivePage(dialog->TSAutosicherung);
            dialog->RGZeitpunkt->SetItemIndex(1);
        } });

    for (const TDialogCase& c : cases)
        Check(c);
    // The dialogs and inputs checked, for the record.
    std::printf("%s\n", qPrintable(Checked.join(u'\n')));
}

} // namespace
