#pragma once
// TDlgRahmenMuster, "Rahmen-Muster bearbeiten ...": one pattern line of a pattern frame, its
// type, the lengths of the segments A..H in percent of the pattern length, the forms of the
// four slopes, the heights of the levels, the pattern length and its balancing, with a sketch
// of the segments and a preview of the line. Made anew for every call, working on a copy.

#include "controls/form.h"
#include "document/frames/feld_rahmen.h"

#include <array>
#include <memory>

class QLabel;
class QPainter;
class QRect;
class TDataComboBox;
class TExtDialog;
class TFloatInput;
class TImgButton;
class TIntInput;
class TMyCheckBox;
class TOskCanvas;
class TPaintBox;

class TDlgRahmenMuster : public TForm {
    Q_OBJECT
public:
    explicit TDlgRahmenMuster(QWidget* parent = nullptr);
    ~TDlgRahmenMuster() override;

    // Edits the pattern line; on "Übernehmen" the changes go back into it and the answer is
    // true, otherwise it stays untouched.
    static bool Execute(TRMusterInfo& muster);

    // The steps of Execute around the modal run.
    void LoadControls(const TRMusterInfo& muster);
    const TRMusterInfo& Muster() const { return m_muster; }

    TDataComboBox* DBType = nullptr;
    TMyCheckBox* CBDynamisch = nullptr;
    TFloatInput* FILaenge = nullptr;
    QWidget* PnMTypeA = nullptr; // the sketch with the inputs on it
    std::array<TIntInput*, 8> IntInputs {}; // A..H
    TIntInput* IntInputA = nullptr;
    TIntInput* IntInputB = nullptr;
    TIntInput* IntInputC = nullptr;
    TIntInput* IntInputD = nullptr;
    TIntInput* IntInputE = nullptr;
    TIntInput* IntInputF = nullptr;
    TIntInput* IntInputG = nullptr;
    TIntInput* IntInputH = nullptr;
    TFloatInput* FIHoeheO = nullptr;
    TFloatInput* FIHoeheU = nullptr;
    std::array<TDataComboBox*, 4> CBSteig {}; // B, D, F, H
    TDataComboBox* CBSteigB = nullptr;
    TDataComboBox* CBSteigD = nullptr;
    TDataComboBox* CBSteigF = nullptr;
    TDataComboBox* CBSteigH = nullptr;
    QLabel* Txt1I = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    TExtDialog* MsgRangeError = nullptr;

private:
    void ShowRemainder();
    void SegmentChanged(int index);
    void TypeChanged();
    void SlopeChanged(int slope);
    void DrawTypeItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void DrawSlopeItem(int slope, QPainter& painter, int index, const QRect& rect, unsigned state);
    void PaintSketch(QPainter& painter);
    void PaintPreview(QPainter& painter);
    void RepaintAll();

    TRMusterInfo m_muster;
    std::unique_ptr<TOskCanvas> m_canvas;
    bool m_loading = false;
};
