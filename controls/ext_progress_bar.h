#pragma once
// A progress bar with 32-bit ranges, a state colour and a marquee mode. The marquee is a
// green block a quarter of the bar wide that a timer moves by one pixel per interval; it runs
// whenever Marquee is on.

#include "platform/filer/exceptions.h"

#include <QProgressBar>

class QTimer;

// A property set to a value the control cannot take.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

enum TProgressBarOrientation { pbHorizontal, pbVertical };
enum TProgressBarState { pbsNormal, pbsError, pbsPaused };

class TExtProgressBar : public QProgressBar {
public:
    explicit TExtProgressBar(QWidget* parent = nullptr);
    ~TExtProgressBar() override;

    int Min() const { return m_min; }
    void SetMin(int value) { SetRange(value, m_max); }
    int Max() const { return m_max; }
    void SetMax(int value) { SetRange(m_min, value); }
    // Max below Min raises EInvalidOperation and keeps both; a new Min below the old one also
    // moves the position to it.
    void SetRange(int min, int max);
    int Position() const { return m_position; }
    // Kept inside Min..Max, as the system's bar does.
    void SetPosition(int value);
    int Step() const { return m_step; }
    void SetStep(int value) { m_step = value; }

    TProgressBarOrientation Orientation() const { return m_orientation; }
    // The bar is drawn smooth by the style either way; both flags are kept for the forms.
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool value) { m_smooth = value; }
    bool SmoothReverse() const { return m_smoothReverse; }
    void SetSmoothReverse(bool value) { m_smoothReverse = value; }

    bool Marquee() const { return m_marquee; }
    void SetMarquee(bool value);
    bool AnimateMarquee() const { return m_animateMarquee; }
    void SetAnimateMarquee(bool value);
    // Milliseconds per pixel of the marquee block; 0 means 10.
    unsigned MarqueeInterval() const { return m_marqueeInterval; }
    void SetMarqueeInterval(unsigned value);
    // Left edge of the marquee block inside the bar's frame (for tests and painting).
    int MarqueeBlockPos() const { return m_blockPos; }

    TProgressBarState State() const { return m_state; }
    void SetState(TProgressBarState value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyToBar();
    void UpdateMarquee();
    void MarqueeTick();
    // The inside of the frame the marquee block moves in: the bar less 1 px on every side.
    QRect MarqueeArea() const;

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_step = 10;
    TProgressBarOrientation m_orientation = pbHorizontal;
    bool m_smooth = false;
    bool m_smoothReverse = false;
    bool m_marquee = false;
    bool m_animateMarquee = false;
    unsigned m_marqueeInterval = 0;
    TProgressBarState m_state = pbsNormal;
    QTimer* m_marqueeTimer = nullptr;
    int m_blockPos = 0;
};
