/*
 * Makes a custom image button whose enabled and disabled states share one strip picture, at index
 * picture - 1.
 */
#include "dialogs/layout/strip_button.h"

TImgButton* StripButton(const QString& caption, TImgButtonKind picture, int modalResult, QWidget* parent)
{
    auto* button = new TImgButton(bkCustom, caption, parent);
    button->SetDefaultImages(true);
    button->SetEnabledIndex(picture - 1);
    button->SetDisabledIndex(picture - 1);
    button->SetModalResult(modalResult);
    return button;
}
