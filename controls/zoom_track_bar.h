#pragma once
// A panel holding one track bar with text labels beside its ticks: the zoom control of the
// main window and the value sliders of the picture and colour dialogs. Without own labels
// the ticks are labelled with their values; an empty label leaves its tick bare.

#include "controls/panels.h"
#include "controls/scroll_events.h"

#include <QStringList>

class QSlider;
class TZoomSlider;

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };

class TZoomTrackBar : public TCustomOskPanel {
public:
    explicit TZoomTrackBar(QWidget* parent = nullptr);
    ~TZoomTrackBar() override;

    int Min() const;
    void SetMin(int value);
    int Max() const;
    void SetMax(int value);
    // Distance of the ticks, in values.
    int Frequency() const { return m_frequency; }
    void SetFrequency(int value);
    void SetLineSize(int value);
    void SetPageSize(int value);
    int Position() const;
    // A new value passes OnScroll as scEndScroll; the handler may still change it.
    void SetPosition(int value);

    TTrackBarOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TTrackBarOrientation value);
    TTickMark TickMarks() const { return m_tickMarks; }
    void SetTickMarks(TTickMark value);
    TTickStyle TickStyle() const { return m_tickStyle; }
    // The thickness the track bar is laid out for; the thumb itself is the style's.
    int ThumbLength() const { return m_thumbLength; }
    // Kept for the forms that set it; the style's slider always shows its thumb.
    bool SliderVisible() const { return m_sliderVisible; }
    // A selected range is kept for the forms that set it; the style's slider shows none.
    int SelStart() const { return m_selStart; }
    void SetSelStart(int value) { m_selStart = value; }
    int SelEnd() const { return m_selEnd; }
    void SetSelEnd(int value) { m_selEnd = value; }

    const QStringList& Labels() const { return m_labels; }
    void SetLabels(const QStringList& labels);
    bool LabelsVisible() const { return m_labelsVisible; }
    void SetLabelsVisible(bool value);

    // Also enables or disables the track bar; disabled labels are drawn embossed.
    void SetEnabled(bool enabled) override;

    QSlider* TrackBar() const;

    // Room for the track bar and a line of labels in the panel's font, so that a larger
    // font gets a taller (or wider) panel instead of cut labels.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A label as painted: its text and the rectangle it is drawn in, centred on its tick but
    // kept inside the frame so that the end labels stay whole. Where labels would touch (a
    // large font on a short bar) the ones in between are left out, the last kept.
    struct TLabelPlace {
        QString Text;
        QRect Rect;
        int Value; // the value of the tick it belongs to
        int Tick; // the tick's centre along the bar, in the panel's coordinates
    };
    QList<TLabelPlace> LabelPlaces() const;

    TScrollEvent OnScroll;

protected:
    void Paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TZoomSlider;
    void LayoutTrackBar();
    void ApplyTicks();
    // Lets OnScroll see and change a position the track bar reached by the scroll code.
    void Scroll(TScrollCode code);
    // Centre of the tick of a value, in the panel's coordinates along the bar.
    int TickCentre(int value) const;
    // The track bar's thickness across the bar for the side of its ticks.
    int TrackThickness() const;

    TZoomSlider* m_trackBar;
    int m_frequency = 20;
    TTrackBarOrientation m_orientation = trHorizontal;
    TTickMark m_tickMarks = tmBottomRight;
    TTickStyle m_tickStyle = tsAuto;
    int m_thumbLength = 20;
    bool m_sliderVisible = true;
    int m_selStart = 0;
    int m_selEnd = 0;
    QStringList m_labels;
    bool m_labelsVisible = true;
    bool m_inScroll = false;
};
