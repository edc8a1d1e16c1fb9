#pragma once
// The animation control: plays a short silent clip frame by frame on a timer of the user-
// interface thread. The standard clips (copying files and the like) are the program's own,
// drawn in code; around a centred clip the control is transparent by default.

#include "controls/control_events.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

class QTimer;

enum TCommonAVI {
    aviNone,
    aviFindFolder,
    aviFindFile,
    aviFindComputer,
    aviCopyFiles,
    aviCopyFile,
    aviRecycleFile,
    aviEmptyRecycle,
    aviDeleteFile,
};

class TWin7Animate : public QWidget {
public:
    explicit TWin7Animate(QWidget* parent = nullptr);
    ~TWin7Animate() override;

    // Playing: the frames StartFrame to StopFrame (1-based), Repetitions times (0: endless).
    // Switching on without a clip raises Exception "AVI kann nicht geöffnet werden".
    bool Active() const { return m_active; }
    void SetActive(bool active);

    // Opening a clip sets StartFrame 1 and StopFrame to its frame count, fires OnOpen and, with
    // AutoSize, takes the clip's size; aviNone closes.
    TCommonAVI CommonAVI() const { return m_common; }
    void SetCommonAVI(TCommonAVI clip);
    // An animated picture file (GIF and the like) is played; AVI clips are not: a name that
    // cannot be opened raises the open error and the previous clip stays.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);

    // A change while playing stops the clip; StartFrame also shows its frame.
    int StartFrame() const { return m_startFrame; }
    int StopFrame() const { return m_stopFrame; }
    void SetStopFrame(int frame);
    int Repetitions() const { return m_repetitions; }
    void SetRepetitions(int count);

    bool AutoSize() const { return m_autoSize; }
    bool Center() const { return m_center; }
    bool Transparent() const { return m_transparent; }
    QColor Color() const { return m_color; }
    // Kept for the form's settings; playing always runs on the control's timer.
    bool Timers = false;

    bool IsOpen() const { return m_frameCount > 0; }
    int FrameCount() const { return m_frameCount; }
    QSize ClipSize() const { return m_clipSize; }
    // The frame shown, 0-based.
    int CurrentFrame() const { return m_frame; }
    // Milliseconds between two frames.
    int FrameInterval() const;

    QSize sizeHint() const override;

    // One step of the playing timer.
    void NextFrame();

    // Frame `frame` (0-based) of a standard clip; a null image outside the clip.
    static QImage CommonClipFrame(TCommonAVI clip, int frame);
    static int CommonClipFrameCount(TCommonAVI clip);
    static QSize CommonClipSize(TCommonAVI clip);

    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenClip(TCommonAVI clip);
    void OpenFile(const QString& fileName, QList<QImage> frames, int interval);
    // The frames of the opened clip: a file's decoded frames, or a standard clip drawn.
    QImage ClipFrame(int frame) const;
    void CloseClip();
    void StopPlaying();
    void ShowFrame(int frame);
    QRect ClipRect() const;

    QTimer* m_timer;
    bool m_active = false;
    TCommonAVI m_common = aviNone;
    QString m_fileName;
    int m_frameCount = 0;
    QSize m_clipSize;
    int m_startFrame = 1;
    int m_stopFrame = 0;
    int m_repetitions = 0;
    int m_playedRounds = 0;
    int m_frame = 0;
    bool m_autoSize = true;
    bool m_center = true;
    bool m_transparent = true;
    QColor m_color;
    QImage m_frameImage;
    QList<QImage> m_fileFrames; // decoded once when the file opens
    int m_fileInterval = 0;
};
