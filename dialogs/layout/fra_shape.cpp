/*
 * Edits the adjustment values of a bound shape, either one common value or up to four separate
 * ones. AdjustKindPage turns the shape's adjust kind into a page, and PageSlots says which values
 * sit on it and where. ShowAdjustKind uses both to move the shared inputs onto that page. Changes
 * go through the shape's setters and then to OnChange, while m_loading, a counter, holds the
 * handlers back when the frame fills its own controls. LoadShape must have bound a shape before a
 * change has an effect.
 */
#include "dialogs/layout/fra_shape.h"

#include "controls/check_boxes.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "shapes/ext_polygons.h"

#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Where a separate value sits on a page: its label's cell; the input goes right of it.
struct TSlot {
    // Index into FIValue; SetSeparateShapeValue maps it to the shape's setters, which count from
    // 1.
    int Value; // 0..3
    const char* Label;
    int Row;
    int Col;
};

// The page must lie in 0 to PageCount - 1; callers drop the -1 of AdjustKindPage first.
const QList<TSlot>& PageSlots(int page)
{
    // The rows follow the order of TPage and must change with it. Label columns are even, because
    // the input takes the next one: "Rechts:" in column 2 has its input in column 3.
    static const QList<TSlot> slots[TFraShape::PageCount] = {
        { { 3, "Links:", 0, 0 }, { 1, "Rechts:", 0, 2 } },
        { { 0, "Oben:", 0, 0 }, { 2, "Unten:", 1, 0 } },
        { { 0, "Oben/links:", 0, 0 }, { 2, "Unten/rechts:", 1, 2 } },
        { { 1, "Oben/rechts:", 0, 2 }, { 3, "Unten/links:", 1, 0 } },
        { { 0, "Oben/links:", 0, 0 }, { 1, "Oben/rechts:", 0, 2 }, { 3, "Unten/links:", 1, 0 },
            { 2, "Unten/rechts:", 1, 2 } },
        { { 0, "Oben:", 0, 2 }, { 3, "Links:", 1, 0 }, { 1, "Rechts:", 1, 4 }, { 2, "Unten:", 2, 2 } },
    };
    return slots[page];
}

// The shape's separate value `which` (0..3) set through its own setter.
void SetSeparateShapeValue(TGPExtPolygons& shape, size_t which, float value)
{
    switch (which) {
    case 0:
        shape.SetValue1(value);
        break;
    case 1:
        shape.SetValue2(value);
        break;
    case 2:
        shape.SetValue3(value);
        break;
    default:
        shape.SetValue4(value);
        break;
    }
}

TFloatInput* AdjustPercentInput(QWidget* parent, const QString& name)
{
    auto* input = new TFloatInput(parent);
    input->setObjectName(name);
    input->SetMin(0);
    input->SetMax(100);
    input->SetIncrement(5);
    input->SetPrecision(1);
    input->setFixedWidth(70);
    return input;
}

} // namespace

// Kinds 2 to 5 give pages 0 to 3, but the last two are crossed: kind 6 gives page 5 and kind 7
// page 4. The page can therefore not be computed as kind minus 2.
int AdjustKindPage(int adjustKind)
{
    switch (adjustKind) {
    case 2:
        return TFraShape::TSLeftRight;
    case 3:
        return TFraShape::TSTopBottom;
    case 4:
        return TFraShape::TS_TL_BR;
    case 5:
        return TFraShape::TS_TR_BL;
    case 6:
        return TFraShape::TSSides;
    case 7:
        return TFraShape::TSCorners;
    default:
        return -1;
    }
}

TFraShape::TFraShape(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraShape"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    PCGleich = new QStackedWidget(this);
    PCGleich->setObjectName(QStringLiteral("PCGleich"));
    TSGleich = new QWidget(PCGleich);
    TSGleich->setObjectName(QStringLiteral("TSGleich"));
    auto* gleich = new QHBoxLayout(TSGleich);
    gleich->setContentsMargins(0, 0, 0, 0);
    RBGleicheWerte = new TMyRadioButton(QStringLiteral("Gleiche Werte:"), TSGleich);
    RBGleicheWerte->setObjectName(QStringLiteral("RBGleicheWerte"));
    // The two radio buttons have different parents, so Qt's automatic exclusion would not pair
    // them. The click handlers keep exactly one ticked instead.
    RBGleicheWerte->setAutoExclusive(false);
    FIGleich = AdjustPercentInput(TSGleich, QStringLiteral("FIGleich"));
    gleich->addWidget(RBGleicheWerte);
    gleich->addWidget(FIGleich);
    gleich->addWidget(new QLabel(QStringLiteral("%"), TSGleich));
    gleich->addStretch();
    PCGleich->addWidget(TSGleich);
    PCGleich->setFixedHeight(TSGleich->sizeHint().height());
    rows->addWidget(PCGleich);
    RBVerschieden = new TMyRadioButton(QStringLiteral("Unterschiedliche Werte:"), this);
    RBVerschieden->setObjectName(QStringLiteral("RBVerschieden"));
    RBVerschieden->setAutoExclusive(false);
    rows->addWidget(RBVerschieden);
    GBVerschieden = new TOskGroupBox(this);
    GBVerschieden->setObjectName(QStringLiteral("GBVerschieden"));
    auto* group = new QVBoxLayout(GBVerschieden);
    PCVerschieden = new QStackedWidget(GBVerschieden);
    PCVerschieden->setObjectName(QStringLiteral("PCVerschieden"));
    // In the order of TPage, like the table in PageSlots.
    const char* pageNames[PageCount]
        = { "TSLeftRight", "TSTopBottom", "TS_TL_BR", "TS_TR_BL", "TSCorners", "TSSides" };
    for (int page = 0; page < PageCount; ++page) {
        Pages[size_t(page)] = new QWidget(PCVerschieden);
        Pages[size_t(page)]->setObjectName(QLatin1String(pageNames[page]));
        auto* grid = new QGridLayout(Pages[size_t(page)]);
        grid->setContentsMargins(0, 0, 0, 0);
        for (const TSlot& slot : PageSlots(page))
            grid->addWidget(new QLabel(QString::fromUtf8(slot.Label), Pages[size_t(page)]), slot.Row,
                slot.Col, Qt::AlignRight);
        // The free space goes to a column and a row behind the last used ones: on the page by
        // sides the right input ends in column 5 and the lowest row is 2.
        grid->setColumnStretch(6, 1);
        grid->setRowStretch(3, 1);
        PCVerschieden->addWidget(Pages[size_t(page)]);
    }
    for (size_t value = 0; value < FIValue.size(); ++value) {
        // The inputs start on the corner page, which uses all four, and stay hidden until
        // ShowAdjustKind places them.
        FIValue[value] = AdjustPercentInput(Pages[TSCorners], QStringLiteral("FIValue%1").arg(value + 1));
        FIValue[value]->hide();
    }
    group->addWidget(PCVerschieden);
    rows->addWidget(GBVerschieden);
    rows->addStretch();

    RBGleicheWerte->OnClick = [this](QObject*) { RBGleicheWerteClick(); };
    RBVerschieden->OnClick = [this](QObject*) { RBVerschiedenClick(); };
    FIGleich->OnChangeValue = [this](QObject*) {
        if (m_loading || !m_shape)
            return;
        m_shape->SetCommonValue(float(FIGleich->Value()));
        Changed();
    };
    for (size_t value = 0; value < FIValue.size(); ++value) {
        TFloatInput* input = FIValue[value];
        // The input and its index are captured by value, as the callback runs long after the loop
        // has ended.
        input->OnChangeValue = [this, input, value](QObject*) {
            if (m_loading || !m_shape)
                return;
            SetSeparateShapeValue(*m_shape, value, float(input->Value()));
            Changed();
        };
    }
}

// With null the controls keep their old contents, and the handlers do nothing because m_shape is
// null.
void TFraShape::LoadShape(TGPExtPolygons* shape)
{
    m_shape = shape;
    ++m_loading;
    if (shape) {
        FIGleich->SetValue(shape->CommonValue);
        const float values[] = { shape->Value1, shape->Value2, shape->Value3, shape->Value4 };
        for (size_t value = 0; value < FIValue.size(); ++value)
            FIValue[value]->SetValue(values[value]);
        // Raises and lowers m_loading itself. As it is a counter, it goes 1, 2, 1 here and the
        // handlers stay held back until the end of LoadShape.
        ShowAdjustKind();
    }
    --m_loading;
}

void TFraShape::ShowAdjustKind()
{
    if (!m_shape)
        return;
    const int page = AdjustKindPage(m_shape->GetAdjustKind());
    // A kind without separate values leaves the last arrangement as it is.
    if (page < 0)
        return;
    ++m_loading;
    const bool equal = m_shape->EqualValues;
    RBGleicheWerte->setChecked(equal);
    RBVerschieden->setChecked(!equal);
    FIGleich->setEnabled(equal);
    GBVerschieden->SetEnabled(!equal);
    PCGleich->setCurrentWidget(TSGleich);
    RBVerschieden->show();
    GBVerschieden->show();
    PCVerschieden->setCurrentIndex(page);
    auto* grid = static_cast<QGridLayout*>(Pages[size_t(page)]->layout());
    for (const TSlot& slot : PageSlots(page)) {
        TFloatInput* input = FIValue[size_t(slot.Value)];
        // A new parent takes the input out of its former page's layout and hides it, hence the
        // show() below. Inputs this page does not use stay on an earlier page, which the stack
        // does not display.
        if (input->parentWidget() != Pages[size_t(page)])
            input->setParent(Pages[size_t(page)]);
        grid->addWidget(input, slot.Row, slot.Col + 1);
        input->show();
    }
    --m_loading;
}

void TFraShape::RBGleicheWerteClick()
{
    if (m_loading || !m_shape)
        return;
    m_shape->SetEqualValues(true);
    // Set again because a click on a non-exclusive button can toggle it off when it was already
    // ticked.
    RBGleicheWerte->setChecked(true);
    RBVerschieden->setChecked(false);
    GBVerschieden->SetEnabled(false);
    FIGleich->setEnabled(true);
    Changed();
}

void TFraShape::RBVerschiedenClick()
{
    if (m_loading || !m_shape)
        return;
    m_shape->SetEqualValues(false);
    RBGleicheWerte->setChecked(false);
    RBVerschieden->setChecked(true);
    FIGleich->setEnabled(false);
    GBVerschieden->SetEnabled(true);
    Changed();
}

void TFraShape::Changed()
{
    if (OnChange)
        OnChange(this);
}
