// Text painted off the user-interface thread: the faces a thread loads belong to it, so painting
// again after that thread has ended must neither crash nor lose its fonts.

#include "gdi_test_support.h"

#include "platform/gdi/gdi_font.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "platform/gdiplus/gp_thread_caches.h"

#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Text faces, a symbol face drawn through its code map, bold and italic styles.
const char* const kCardFaces[] = { "Arial", "Times New Roman", "Courier New", "Wingdings", "DejaVu Sans" };

struct TCardFacts {
    QImage Picture;
    int MetricSum = 0;
};

// A small card with a line in each face, and what GDI reports of each face's metrics; each
// round sets other characters, so that glyphs not yet cached are loaded from the face.
TCardFacts PaintCardWithFaces(int round)
{
    TCardFacts facts;
    facts.Picture = QImage(420, 300, QImage::Format_ARGB32_Premultiplied);
    facts.Picture.fill(Qt::white);
    const QString text = QStringLiteral("Gruss %1 ").arg(round) + QChar(u'A' + round) + QChar(u'k' + round);
    {
        TGPGraphics graphics(&facts.Picture);
        graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
        const TGPSolidBrush ink(0xFF000000);
        int y = 0;
        for (const char* name : kCardFaces) {
            for (int style : { FontStyleRegular, FontStyleBoldItalic }) {
                const TGPFont font(QString::fromLatin1(name), 18, style, UnitPixel);
                graphics.DrawString(text, &font, TGPPointF(4, REAL(y)), nullptr, &ink);
                y += 28;
            }
            const TGdiFont gdi(LogFontOf(QString::fromLatin1(name), -24, round % 2 ? FW_BOLD : FW_NORMAL));
            const TTextMetric metric = gdi.GetTextMetrics();
            facts.MetricSum += metric.tmAscent + metric.tmDescent;
            facts.MetricSum += gdi.TextOutline(text).isEmpty() ? 0 : 1;
        }
    }
    return facts;
}

// Expects the same card and metrics as painted on this thread.
void ExpectSameCard(const TCardFacts& there, int round)
{
    const TCardFacts here = PaintCardWithFaces(round);
    EXPECT_GT(here.MetricSum, 5 * 20) << "round " << round;
    EXPECT_EQ(there.MetricSum, here.MetricSum) << "round " << round;
    EXPECT_TRUE(there.Picture == here.Picture) << "round " << round;
}

class PaintingThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_expiry = QThreadPool::globalInstance()->expiryTimeout();
        // Idle pool threads end after a moment instead of half a minute.
        QThreadPool::globalInstance()->setExpiryTimeout(20);
    }
    void TearDown() override { QThreadPool::globalInstance()->setExpiryTimeout(m_expiry); }

private:
    int m_expiry = 30000;
};

TEST_F(PaintingThreadTest, PaintsAgainAfterIdlePoolThreadsHaveEnded)
{
    for (int round = 0; round < 4; ++round) {
        TCardFacts there;
        RunOnPaintingThread([&] { there = PaintCardWithFaces(round); });
        ExpectSameCard(there, round);
        QThread::msleep(200); // longer than the expiry: idle pool threads end
    }
}

TEST_F(PaintingThreadTest, FacesOfAThreadThatEndedAreNotUsedAgain)
{
    PaintCardWithFaces(0); // this thread's faces exist before and after
    const int threadsWithFaces = ThreadsWithPerThreadObjects();
    for (int round = 0; round < 3; ++round) {
        TCardFacts there;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            const TPaintingAllowedScope mayPaint;
            there = PaintCardWithFaces(round);
        }));
        thread->start();
        ASSERT_TRUE(thread->wait(60000));
        thread.reset();
        EXPECT_EQ(ThreadsWithPerThreadObjects(), threadsWithFaces) << "round " << round;
        ExpectSameCard(there, round);
    }
}

} // namespace
