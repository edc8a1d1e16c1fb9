#pragma once
// TFrmEditTextRect, the small tool window that stays on top while the edges of a shape
// field's text rectangle are dragged in the page view. Its buttons snap edges to the shape's
// standard rectangle, centre the rectangle in it, reset it or widen it to the whole field;
// apply keeps the changes, discard puts the saved rectangle and standard flag back. Both hide
// the window, whose hide event the main window handles (OnHide).

#include "controls/form.h"
#include "platform/gdiplus/gp_types.h"

#include <functional>

class QLabel;
class TGPExtPolygons;
class TImageList;
class TImgSpeedBtn;
class TPreview;

class TFrmEditTextRect : public TForm {
public:
    explicit TFrmEditTextRect(QWidget* parent = nullptr);

    // Binds the window to a shape object (not owned), saves its text rectangle and standard
    // flag and shows the window.
    void ShowFor(TGPExtPolygons* shape, TPreview* preview);
    TGPExtPolygons* Shape() const { return m_shape; }

    // The line the copy button puts on the clipboard (without the line break); the decimal
    // separator is always a point.
    static QString TextRectLine(const TGPRectF& rect);

    QLabel* Label1 = nullptr;
    TImgSpeedBtn* BtnMoveLeft = nullptr;
    TImgSpeedBtn* BtnMoveUp = nullptr;
    TImgSpeedBtn* BtnMoveRight = nullptr;
    TImgSpeedBtn* BtnMoveDown = nullptr;
    TImgSpeedBtn* BtnCenter = nullptr;
    TImgSpeedBtn* BtnHCenter = nullptr;
    TImgSpeedBtn* BtnVCenter = nullptr;
    TImgSpeedBtn* BtnStandard = nullptr;
    TImgSpeedBtn* BtnFeldRand = nullptr;
    TImgSpeedBtn* BtnUebernehmen = nullptr;
    TImgSpeedBtn* BtnVerwerfen = nullptr;
    TImgSpeedBtn* BtnHilfe = nullptr;
    TImgSpeedBtn* BtnCopy = nullptr;

    // The main window's handler of the hide.
    std::function<void()> OnHide;

    void BtnUebernehmenClick();
    void BtnVerwerfenClick();
    void BtnCopyClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Apply(void (TGPExtPolygons::*operation)());

    TImageList* m_glyphs = nullptr;
    TGPExtPolygons* m_shape = nullptr;
    TPreview* m_preview = nullptr;
    TGPRectF m_savedRect;
    bool m_savedStandard = true;
};
