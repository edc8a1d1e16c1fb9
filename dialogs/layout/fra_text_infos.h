#pragma once
// TFraTextInfos, the text layout frame of the text-bearing field dialogs: the direction of the
// text, the alignment in the block scheme ("Neue ...") and the older string scheme
// ("Alte ..."), the options of circular and curved text and the text that replaces line
// breaks. It edits the field's TTextInfo in place and reports every change through OnChange.
// "Senkrecht" and "Geschwungen" need single-line text; over them, while disabled, the
// program's hint window says why.

#include "controls/control_events.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QColor;
class QLabel;
class QStackedWidget;
class QTabWidget;
class TDataComboBox;
class TExtDialog;
class TFloatInput;
class TImgSpeedBtn;
class TIntInput;
class TMyCheckBox;
class TMyRadioButton;
class TOskCheckPanel;
class TOskGroupBox;
class TOskPanel;
class TPromptEdit;
class TTextDirectionGroup;
class TTextInfo;

// --- Widget-free rules ---------------------------------------------------------------------

// Option bits of LoadTextInfo and EnableOptions.
enum : uint16_t {
    tioCircular = 0x20,
    tioCurved = 0x40,
    tioFillShape = 0x80,
    tioTall = 0x100, // also offers "Text wird der Form angepasst"
};

// The stored angle (0..360) as the input shows it (-90..90), and a typed value as stored.
double TextAngleToInput(double stored);
double TextAngleFromInput(double value);

// Spaces of the separator text show as "Þ", so that they can be seen; and back.
QString SeparatorToEdit(const QString& text);
QString SeparatorFromEdit(const QString& text);

// The pages under the direction group.
enum TTextRichtungPage : uint8_t { trLeer, trKreisfoermig, trGeschwungen, trTextFuellung };
TTextRichtungPage TextRichtungPage(uint8_t direction, bool oldSchemeActive, bool repeatText);

// The hint over a disabled direction, shown on the light red of DisabledHintColor.
QString SingleLineHint();
QColor DisabledHintColor();

// The radio buttons of the direction group in value order: object name, caption and tooltip
// (UTF-8). The graphic-text dialog offers the first seven.
struct TTextDirectionChoice {
    const char* Name;
    const char* Caption;
    const char* Hint;
};
extern const std::array<TTextDirectionChoice, 9> TextDirectionChoices;

// The three heights of the layout: direction group, alignment pages, top of the pages below.
struct TTextInfosHeights {
    int Richtung;
    int Ausrichtung;
    int PagesTop;
};
TTextInfosHeights TextInfosHeights(uint16_t options);

// --- The text path page --------------------------------------------------------------------

// The page "Geschwungener Text:" under the directions, in the text layout frame and in the
// graphic-text dialog: what the text runs along (the free curve's entry counts its points)
// and whether the characters turn with the path. It writes into the record Record gives.
class TFraTextPfad : public QWidget {
    Q_OBJECT
public:
    explicit TFraTextPfad(QWidget* parent = nullptr);

    // Shows the record's path kind and turning.
    void Load(const TTextInfo& info);
    // The entry text of the path kind list, with the free curve's point count.
    QString PathKindText(int index) const;

    TOskGroupBox* GBGeschwungen = nullptr;
    TDataComboBox* CBTextPfadTyp = nullptr;
    TMyCheckBox* CBRotateChars = nullptr;

    // The record edited (null for none), whether the owner is loading, and a user's change
    // written into the record.
    std::function<TTextInfo*()> Record;
    std::function<bool()> Loading;
    TNotifyEvent OnChange;

private:
    TTextInfo* EditedRecord() const;
};

// --- The frame ----------------------------------------------------------------------------

using TDisabledHintEvent = std::function<void(QObject* Sender, QWidget* Control, QString& Hint)>;

class TFraTextInfos : public QWidget {
    Q_OBJECT
public:
    explicit TFraTextInfos(QWidget* parent = nullptr);
    ~TFraTextInfos() override;

    // Binds the frame to the record (not owned) and fills it; `options` are the tio bits.
    void LoadTextInfo(TTextInfo* info, uint16_t options);
    // The field's current text, for the single-line options.
    void SetText(const QString& text);
    // Disables circular text, curved text and form filling whose bits are set.
    void EnableOptions(uint16_t options);
    TTextInfo* TextInfo() const { return m_info; }
    uint16_t Options() const { return m_options; }

    TNotifyEvent OnChange;
    TNotifyEvent OnAngleTextChange;
    TDisabledHintEvent OnDisabledHint;

    TOskGroupBox* GBTextRichtung = nullptr;
    // By direction value 0..8.
    std::array<TMyRadioButton*, 9> RBRichtung {};
    TMyRadioButton* RBRichtNormal = nullptr;
    TMyRadioButton* RBRichtNachUnten = nullptr;
    TMyRadioButton* RBRichtNachOben = nullptr;
    TMyRadioButton* RBRichtGedreht = nullptr;
    TMyRadioButton* RBRichtSenkrecht = nullptr;
    TMyRadioButton* RBRichtKreisfoermig = nullptr;
    TMyRadioButton* RBRichtGeschwungen = nullptr;
    TMyRadioButton* RBRichtFormFuellung = nullptr;
    TMyRadioButton* RBRichtDeformieren = nullptr;
    TOskPanel* PnGedreht = nullptr;
    TFloatInput* FIGedreht = nullptr;

    QTabWidget* PCAusrichtung = nullptr;
    QWidget* TSNeu = nullptr;
    QWidget* TSAlt = nullptr;
    TDataComboBox* CBNHorzAusrichtung = nullptr;
    TDataComboBox* CBNVertAusrichtung = nullptr;
    QLabel* LbNVertAusrichtung = nullptr;
    TMyCheckBox* CBAddDescent = nullptr;
    TMyCheckBox* CBVarCharWidth = nullptr;
    TMyCheckBox* CBTextFill = nullptr;
    TDataComboBox* CBAHorzAusrichtung = nullptr;
    TDataComboBox* CBAVertAusrichtung = nullptr;
    QLabel* LbAVertAusrichtung = nullptr;
    TMyRadioButton* RBAbschneiden = nullptr;
    TMyRadioButton* RBUmbrechen = nullptr;

    QStackedWidget* PCTextRichtung = nullptr;
    QWidget* TSLeer = nullptr;
    QWidget* TSKreisfoermig = nullptr;
    TFraTextPfad* TSGeschwungen = nullptr;
    QWidget* TSTextFuellung = nullptr;
    TOskGroupBox* GBKreisfoermig = nullptr;
    TMyRadioButton* RBVollkreis = nullptr;
    TMyRadioButton* RBHalbOben = nullptr;
    TMyRadioButton* RBHalbUnten = nullptr;
    TOskPanel* PnVollkreis = nullptr;
    TIntInput* FIVonWinkel = nullptr;
    TIntInput* FIBisWinkel = nullptr;
    TMyRadioButton* RBNormal = nullptr;
    TMyRadioButton* RBUmgekehrt = nullptr;
    TOskCheckPanel* CPTextFuellung = nullptr;
    TPromptEdit* EdtLFChars = nullptr;
    TImgSpeedBtn* BtnSonderzeichen = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // Handlers, public so that tests act as the user does.
    void DirectionClick(uint8_t direction);
    void PCAusrichtungChange();
    void BtnSonderzeichenClick();
    // A mouse move over the direction group (its coordinates).
    void RichtungMouseMove(const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdatePages();
    void UpdateSingleLineOptions();
    void UpdateVollkreis();
    void Changed();
    bool Quiet() const { return m_loading > 0 || !m_info; }

    TTextInfo* m_info = nullptr;
    QString m_text;
    uint16_t m_options = 0;
    uint16_t m_disabledOptions = 0;
    int m_loading = 0;
    TTextDirectionGroup* m_directions = nullptr;
};
