#pragma once
// The envelope dialog of the mail merge: recipient and sender texts with their fonts and
// previews, the envelope format, the feed position and manual feed; it stores them and starts
// envelope printing.

#include "controls/form.h"
#include "dialogs/printing/envelope_dialog_model.h"

#include <array>

class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class TDataComboBox;
class TExtDialog;
class TImageList;
class TImgButton;
class TImgSpeedBtn;
class TMultilineCheckBox;
class TMyRichEdit;
class TOskGroupBox;
class TSeriendruckInfo;
class TTextBox;

// Replaces the combo's items by the envelope formats, each with its table row as data.
void FillEnvelopeFormatCombo(TDataComboBox& combo);

class TDlgUmschlaege : public TForm {
    Q_OBJECT
public:
    explicit TDlgUmschlaege(TSeriendruckInfo& info, QWidget* parent = nullptr);

    // The settings as the controls show them.
    TEnvelopeSettings Shown() const;
    int ChosenFeedPosition() const { return m_feedPosition; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TSInhalte = nullptr;
    QWidget* TSOptionen = nullptr;
    TOskGroupBox* GBEmpfaenger = nullptr;
    QToolButton* TBSerInsert = nullptr;
    QMenu* PMFields = nullptr;
    QToolButton* TSEmpfSchrift = nullptr;
    TMyRichEdit* REEmpf = nullptr;
    TTextBox* TxtEmpf = nullptr;
    TOskGroupBox* GBAbsender = nullptr;
    QToolButton* TBAbsSchrift = nullptr;
    TMyRichEdit* REAbs = nullptr;
    TTextBox* TxtAbs = nullptr;
    TDataComboBox* CBUmsFormate = nullptr;
    TOskGroupBox* GBEinzug = nullptr;
    TImageList* ILUmschlaege = nullptr;
    std::array<TImgSpeedBtn*, 18> FeedButtons {};
    TMultilineCheckBox* CBManuell = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnAbbrechen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    TImgButton* BtnDrucken = nullptr;
    QLabel* LblEinzugHinweis = nullptr;
    TExtDialog* DlgSDUmschlaege = nullptr;
    TExtDialog* DlgSDUmschlag = nullptr; // the question between hand-fed envelopes
    TExtDialog* MsgLeererDruck = nullptr;

private:
    QWidget* MakeContentsPage();
    QWidget* MakeOptionsPage();
    void MakeMessages();
    void ShowSettings();
    void InsertField(int field);
    void RecipientProtectChange(int start, int end, bool& allow);
    void RecipientKeyDown(int& key);
    void RecipientChanged();
    void SenderChanged();
    void ChooseFont(bool recipient);
    void ShowPreviewFont(TTextBox* preview, const TMergeFont& font);
    void FeedClick(int position);
    void Store();
    void PrintClick();
    bool AskNextEnvelope();

    TSeriendruckInfo& m_info;
    int m_feedPosition = -1;
    TMergeFont m_recipientFont;
    TMergeFont m_senderFont;
};

// Shows the dialog; true when it was closed with "Übernehmen" or "Drucken" (the settings are
// then stored).
bool ExecuteUmschlaegeDlg(TSeriendruckInfo& info, QWidget* parent = nullptr);
