#pragma once
// The group " Text-Richtung: " that the text layout frame and the graphic-text dialog share: a
// radio button for each direction offered (captions and hints of TextDirectionChoices; circular
// text hidden, "Normal" checked), the angle of "Gedreht" beside its button ("um ... Grad"), and
// over a disabled direction the program's hint saying why. Each owner passes its spacing, the
// directions it offers, its own angle input and what a click and a hint do.

#include <QMargins>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPoint;
class QWidget;
class TFloatInput;
class TMyRadioButton;
class TOskGroupBox;
class TOskPanel;

struct TTextDirectionLook {
    int Count = 0; // the directions 0 .. Count - 1
    std::optional<QMargins> Margins = std::nullopt; // of the button column; none keeps the style's
    int RowSpacing = 0;
    // The angle input follows "Gedreht" in the tab order; else it follows the last direction.
    bool AngleAfterItsButton = false;
};

class TTextDirectionGroup : public QObject {
public:
    // The hint for a disabled control of the group under the mouse; none for a control that
    // needs none.
    using THintFor = std::function<std::optional<QString>(QWidget* control)>;

    // Builds the group on `parent`; `makeAngle` makes the angle input on its panel and `chosen`
    // hears a direction checked by the user.
    TTextDirectionGroup(QWidget* parent, const TTextDirectionLook& look,
        const std::function<TFloatInput*(QWidget* panel)>& makeAngle, std::function<void(uint8_t)> chosen,
        THintFor hintFor);

    TOskGroupBox* Group = nullptr;
    // By direction value.
    std::vector<TMyRadioButton*> Buttons;
    TOskPanel* PnGedreht = nullptr;
    TFloatInput* FIGedreht = nullptr;

    // A mouse move over the group (its coordinates; outside it hides the group's hint).
    void MouseMove(const QPoint& pos);
    // Hides the hint shown for the group if it lies within `scope`.
    void HideHintWithin(const QWidget* scope);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(uint8_t)> m_chosen;
    THintFor m_hintFor;
    bool m_hinting = false; // the program's hint window shows a hint of this group
};
