// Fuzz target: any text through the block layout and into a PDF as text. The first byte picks
// the layout (new or old alignment, circle, curve, stacked, fill the line) and the effect, the
// rest is the text as UTF-16 units, so lone surrogates, unassigned code points, marks, joiners
// and controls of direction all come in; the PDF's character maps are then read back as the
// compaction reads them.
#include "base/char_paths.h"
#include "base/my_graphics.h"
#include "base/pdf_cmap.h"
#include "document/font_info.h"
#include "document/schrift_info.h"
#include "document/text_info.h"
#include "fuzz/fuzz_app.h"
#include "platform/gdiplus/gp_path.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

namespace {

constexpr qsizetype kMostUnits = 400; // enough for every kind of cluster, few enough for speed

void Draw(TMyGraphics& graphics, const QString& text, quint8 choice)
{
    const TTextOrientation orientations[] = { toNormal, toNormal, toCircular, toCurved, toVertical, toNormal };
    TTextInfo layout;
    layout.Orientation = orientations[choice % 6];
    layout.UseNewAlignment = choice % 6 != 1;
    layout.TextFill = choice % 6 == 5;
    layout.MultiLine = layout.WordWrap = true;
    TSchriftInfo effects;
    if (choice & 0x40) {
        effects.OutlineKind = tolSingle;
        effects.OutlineWidth = 3;
    }
    const TFontInfo font(QStringLiteral("DejaVu Sans"), 0xFF202020, 30);
    const TGPRectF rect(50, 50, 800, 400);
    const TGPPointF centre(450, 250);
    TGPGraphicsPath path;
    TGPRectF fillRect;
    std::unique_ptr<TGPTextCharPaths> chars
        = effects.BuildTextPath(graphics, text, fillRect, centre, centre, path, 0, layout, font, rect);
    effects.Draw(graphics, chars.get(), centre, 0, 0, layout, font, rect, TGPRectF(0, 0, 1000, 1400), fillRect, path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOffscreenApplication();
    if (size < 1)
        return 0;
    const quint8 choice = data[0];
    QString text;
    for (size_t i = 1; i + 1 < size && text.size() < kMostUnits; i += 2)
        text += QChar(char16_t(data[i] | (data[i + 1] << 8)));

    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TMyGraphics screen(&image, false, true);
        screen.ScaleTransform(0.25f, 0.25f);
        Draw(screen, text, choice);
    }
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A6));
        const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
        graphics->ScaleTransform(0.1f / graphics->Scale, 0.1f / graphics->Scale);
        Draw(*graphics, text, choice);
    }
    // The character maps as the compaction reads and writes them.
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0; at = pdf.indexOf("begincmap", at + 1)) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0)
            break;
        const QByteArrayView cmap(pdf.constData() + at, end + 7 - at);
        if (const auto entries = ToUnicodeEntries(cmap))
            (void)ToUnicodeWithOnly(cmap, *entries);
        (void)ToUnicodeWithSingleEntries(cmap);
    }
    return 0;
}
