// The colour pickers as the user meets them: dropping down the blend list of a picker 300 wide
// (31 previews painted) and one drag step in the hue/saturation/value field of the colour dialog
// (the step and the repaint of the page it changes).

#include "controls/blend_picker.h"
#include "controls/color_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

// All 31 entries painted into one image of the list's size.
void BM_BlendListPreviews(benchmark::State& state)
{
    TColorBlend picker;
    picker.resize(300, TColorBlend::PickerHeight);
    picker.SetAlpha2(uint8_t(state.range(0)));
    const int width = picker.BlendList()->width();
    QImage list(width, BlendKindCount * TColorBlend::ItemHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&list);
        for (int i = 0; i < BlendKindCount; ++i)
            picker.DrawBlendItem(painter, i,
                QRect(0, i * TColorBlend::ItemHeight, width, TColorBlend::ItemHeight),
                i == 0 ? odSelected | odFocused : 0);
    }
    state.SetLabel(state.range(0) == 255 ? "opaque" : "translucent over the checker");
}
BENCHMARK(BM_BlendListPreviews)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

// The list opened and rendered whole by the toolkit, then closed again.
void BM_BlendListDropDown(benchmark::State& state)
{
    TColorBlend picker;
    picker.resize(300, TColorBlend::PickerHeight);
    picker.show();
    QApplication::processEvents();
    TDataComboBox* list = picker.BlendList();
    for (auto _ : state) {
        list->showPopup();
        const QImage shown = list->view()->window()->grab().toImage();
        benchmark::DoNotOptimize(shown.constBits());
        list->hidePopup();
    }
}
BENCHMARK(BM_BlendListDropDown)->Unit(benchmark::kMillisecond);

// One mouse move with the button held in the field, and the page "Erweitert" painted again.
void BM_HSVFieldDragStep(benchmark::State& state)
{
    TDlgColors dialog;
    dialog.Open(0x123456, TDlgColors::zsNichts);
    dialog.show();
    dialog.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    QWidget* field = dialog.PBFarbraum;
    QImage page(dialog.TSErweitert->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const QPointF at((step * 37) % 256, (step * 53) % 256);
        ++step;
        QMouseEvent move(
            QEvent::MouseMove, at, field->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        QPainter painter(&page);
        dialog.TSErweitert->render(&painter);
    }
}
BENCHMARK(BM_HSVFieldDragStep)->Unit(benchmark::kMillisecond);

} // namespace
