#pragma once
// TFraTanzendeZeichen, the page "Tanzende Zeichen" of the text effects and of the graphic-text
// dialog: characters turned ("Zeichen einzeln drehen:") and shifted ("Zeichen einzeln
// verschieben:") one by one, each from a list of values with its grid, current value, buttons
// and the largest random value. The frame edits the lists it is given in place; the owner
// stores the ticks and the largest random values and makes the random values.

#include "controls/control_events.h"
#include "platform/gdiplus/gp_types.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class TFloatInput;
class TImgSpeedBtn;
class TOskCheckPanel;
class TValueListGrid;
template <typename T> class TListEditor;

// The details in which the page of the text effects and the one of the graphic-text dialog
// differ; each keeps its own.
struct TTanzendeZeichenLook {
    int Margin; // around the two panels; -1 is the style's
    int CellWidth; // of a grid column
    const char* CurrentCaption; // before the current value
    bool CountBeforeRandom; // the order of the last two buttons
    int TurnDecimals; // of the current turn
    double MinOffsetY; // the smallest largest random vertical shift
    bool InputBars; // the inputs show their bar
    bool GridsLastInTabOrder; // tab through all inputs before the grids
};
extern const TTanzendeZeichenLook TextEffectsLook;
extern const TTanzendeZeichenLook GraphicTextLook;

class TFraTanzendeZeichen : public QWidget {
    Q_OBJECT
public:
    explicit TFraTanzendeZeichen(const TTanzendeZeichenLook& look, QWidget* parent = nullptr);
    ~TFraTanzendeZeichen() override;

    // Binds the two lists (not owned) and the ticks of their panels.
    void Load(QList<REAL>& rotations, bool rotate, QList<TGPPointF>& offsets, bool offset);
    // Lets go of the lists: nothing arriving later reaches them.
    void Unbind();
    // The delete buttons and the grids after the panels' state changed from outside.
    void UpdateState();

    TOskCheckPanel* CPRotate = nullptr;
    TFloatInput* FIMaxRotate = nullptr;
    TValueListGrid* DGRotates = nullptr;
    TFloatInput* FIAktRotate = nullptr;
    TImgSpeedBtn* BtnRotInsert = nullptr;
    TImgSpeedBtn* BtnRotAdd = nullptr;
    TImgSpeedBtn* BtnRotDelete = nullptr;
    TImgSpeedBtn* BtnRotAnzahl = nullptr;
    TImgSpeedBtn* BtnRotZufall = nullptr;
    TOskCheckPanel* CPOffset = nullptr;
    TFloatInput* FIMaxOffsetX = nullptr;
    TFloatInput* FIMaxOffsetY = nullptr;
    TValueListGrid* DGOffsets = nullptr;
    TFloatInput* FIAktOffsetX = nullptr;
    TFloatInput* FIAktOffsetY = nullptr;
    TImgSpeedBtn* BtnOffInsert = nullptr;
    TImgSpeedBtn* BtnOffAdd = nullptr;
    TImgSpeedBtn* BtnOffDelete = nullptr;
    TImgSpeedBtn* BtnOffAnzahl = nullptr;
    TImgSpeedBtn* BtnOffZufall = nullptr;

    // The list editors; the owner gives them CharCount, MakeRandom and OnChange.
    TListEditor<REAL>& Rotates() const { return *m_rotates; }
    TListEditor<TGPPointF>& Offsets() const { return *m_offsets; }

    // Whether the user's edits count now (not while the owner loads, and only on a record).
    std::function<bool()> Editable;
    // A panel's tick set by the user: turns (true) or shifts, and the new state.
    std::function<void(bool turns, bool on)> OnTickChange;
    // Typing in an input, and a value outside its range.
    TNotifyEvent OnValueTextChange;
    std::function<void(const QString& minText, const QString& maxText)> OnRangeError;

private:
    TFloatInput* Input(QWidget* parent, const char* name, double min, double max, double step, int decimals);
    void BuildTurns();
    void BuildShifts();
    bool IsEditable() const { return !Editable || Editable(); }

    const TTanzendeZeichenLook& m_look;
    std::unique_ptr<TListEditor<REAL>> m_rotates;
    std::unique_ptr<TListEditor<TGPPointF>> m_offsets;
};
