/*
 * Checks the text labels by what they report and by the pixels they draw. An info label is given a
 * caption and a width, and the shortened text it derives from them is measured with the label's
 * own font. A format label keeps a format string and turns it into a caption once arguments
 * arrive, while a text box wraps its text in an inner label that scrolls up and down. The widgets
 * are created on the fixture's host, and where a layout or a picture is checked the events are
 * settled first.
 */
#include "controls/labels.h"
#include "tests/controls/controls_test_fixture.h"

#include <QScrollBar>
#include <QStyle>

using namespace controlstest;

namespace {

class Labels : public TControlsTest { };

} // namespace

TEST_F(Labels, InfoLabelShortensPathsInTheMiddleAndOtherTextAtTheEnd)
{
    auto* label = new TInfoLabel(Host());
    label->resize(150, 21);
    label->show();
    const QFontMetrics metrics = label->fontMetrics();
    // The width left for text once the frame and the indent are taken off on both sides. With a
    // frame of 1 and an indent of 2 that would be 150 - 2 - 4 = 144 pixels.
    const int room
        = 150 - 2 * label->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 2 * label->Indent();

    struct TCase {
        const char* Caption;
        const char* Head; // the shown text starts with it
        const char* Tail; // and ends with it
    };
    // A drive, a double backslash or a leading slash makes a caption a path, which keeps its start
    // and its whole file name. A backslash further inside, or a colon with no drive letter before
    // it, does not, so those texts are cut at the end.
    const TCase cases[] = {
        { "C:\\Programme\\Gruss-Atelier\\Vorlagen\\Geburtstag\\karte.gal", "C:\\", "...\\karte.gal" },
        { "\\\\server\\freigabe\\Karten\\Hochzeit\\bild.jpg", "\\\\", "...\\bild.jpg" },
        { "/home/anna/Dokumente/Karten/Hochzeit/einladung.gal", "/home", ".../einladung.gal" },
        { "Dieser Text ist viel zu lang für das schmale Feld", "Dieser", "..." },
        { "kein\\Pfad, nur ein Text mit einem Rückstrich darin", "kein\\Pfad", "..." },
        { ":\\beginnt mit einem Doppelpunkt und ist kein Pfad", ":\\beginnt", "..." },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        label->SetCaption(QString::fromUtf8(c.Caption));
        const QString shown = label->DisplayText();
        // Makes sure the caption really was too wide; otherwise the checks on its head would pass
        // without any shortening.
        EXPECT_NE(shown, label->Caption());
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.Head))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.Tail))) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), room);
        // One cut only: a path must not be shortened in the middle and again at the end.
        EXPECT_EQ(shown.count(QStringLiteral("...")), 1);
    }

    label->SetCaption(QStringLiteral("D:\\kurz.gal"));
    EXPECT_EQ(label->DisplayText(), "D:\\kurz.gal") << "what fits stays whole";
    SaveGrab(label, "info_label_path");

    // A file name that alone is too wide keeps its beginning.
    label->resize(60, 21);
    // At 60 pixels not even the dots and the file name fit together. The drive and the folder are
    // dropped altogether and the name itself is cut behind its first letters.
    label->SetCaption(QStringLiteral("C:\\Ordner\\ein_sehr_langer_dateiname.gal"));
    EXPECT_TRUE(label->DisplayText().startsWith(QStringLiteral("...\\ein")))
        << label->DisplayText().toStdString();

    // Automatic size: the whole text, the label two indents wider than it.
    const QString path = QStringLiteral("C:\\Programme\\Gruss-Atelier\\Vorlagen\\karte.gal");
    label->SetCaption(path);
    label->SetAutoSize(true);
    EXPECT_EQ(label->DisplayText(), path);
    // The 4 is the indent of 2 on either side. The metrics taken at the top still hold, because
    // the font has not changed since.
    EXPECT_EQ(label->width(), metrics.horizontalAdvance(path) + 4);
}

// A layout gives an info label its size hint: the text inside its box must show whole there,
// with and without the box.
TEST_F(Labels, InfoLabelShowsItsTextWholeAtItsSizeHint)
{
    const QString text = QStringLiteral("600 DPI / 23,62 Px/mm");
    for (const bool transparent : { false, true }) {
        auto* info = new TInfoLabel(Host());
        info->SetTransparent(transparent);
        info->SetCaption(text);
        // If the hint left out the frame or the indent, the text would be a few pixels too wide
        // here and DisplayText would come back with dots.
        info->resize(info->sizeHint());
        EXPECT_EQ(info->DisplayText(), text) << "transparent " << transparent;
    }
}

TEST_F(Labels, LabelsDrawnAsDesigned)
{
    auto* info = new TInfoLabel(Host());
    info->setGeometry(10, 10, 180, 22);
    // The number becomes plain digits, without separators between the thousands.
    info->SetCaptionInt(1234567);
    EXPECT_EQ(info->Caption(), "1234567");
    auto* path = new TInfoLabel(Host());
    path->setGeometry(10, 40, 180, 22);
    path->SetCaption(QStringLiteral("/home/anna/Bilder/Urlaub/Strand/sonnenuntergang.jpg"));
    auto* right = new TInfoLabel(Host());
    right->setGeometry(10, 70, 180, 22);
    right->SetAlignment(taRightJustify);
    right->SetCaption(QStringLiteral("300 x 300 dpi"));
    auto* disabled = new TInfoLabel(Host());
    disabled->setGeometry(10, 100, 180, 22);
    disabled->SetCaption(QStringLiteral("gesperrt"));
    disabled->setEnabled(false);
    auto* format = new TFormatLabel(Host());
    format->move(10, 130);
    format->SetFormat(QStringLiteral("Datensatz %d von %d"));
    format->FormatCaption(3, 12);
    auto* box = new TTextBox(Host());
    box->setGeometry(10, 160, 185, 41);
    box->SetBorderStyle(TBorderStyle::bsSingle);
    box->SetText(QStringLiteral("Anna Muster\nMusterweg 1\n12345 Musterstadt\nDeutschland"));
    // A child added to a parent that is already visible stays hidden until it is shown. Only
    // direct children are shown, so the text box keeps charge of its own scroll bars.
    for (QWidget* w : Host()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->show();
    Settle();
    SaveGrab(Host(), "labels");

    // The value box is white inside, text vertically centred.
    const QImage picture = info->grab().toImage();
    // A point near the right edge, inside the frame and well clear of the left-aligned digits. The
    // mask drops the alpha byte before the comparison.
    EXPECT_EQ(picture.pixel(info->width() - 6, 4) & 0xFFFFFF, 0xFFFFFFu);
    // Finds the first and the last row with a dark pixel in columns 3 to 59, where the digits
    // begin. The -1 stands for none found, which the assertion below catches.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 3; x < 60; ++x)
            if (qGray(picture.pixel(x, y)) < 100) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    // Compares twice the centres, which avoids halves: the label's is 22 - 1 = 21, and text in
    // rows 6 to 15 also sums to 21. A difference of 3 allows the text to sit one and a half pixels
    // off.
    EXPECT_LE(std::abs((top + bottom) - (info->height() - 1)), 3) << top << ".." << bottom;
    EXPECT_EQ(format->Caption(), "Datensatz 3 von 12");
    // A format label sizes itself to the filled text exactly, with no indent added, unlike the
    // info label.
    EXPECT_EQ(format->width(), format->fontMetrics().horizontalAdvance(format->Caption()));
}

TEST_F(Labels, FormatLabelShowsFormatThenFilledTextOrTheError)
{
    auto* label = new TFormatLabel(Host());
    label->SetFormat(QStringLiteral("Die Grafik-Schrift \"%s\" fehlt."));
    // Until arguments arrive the raw format is the caption, placeholder included.
    EXPECT_EQ(label->Caption(), "Die Grafik-Schrift \"%s\" fehlt.");
    label->FormatCaption(QStringLiteral("Schnörkel"));
    EXPECT_EQ(label->Caption(), "Die Grafik-Schrift \"Schnörkel\" fehlt.");

    label->SetFormat(QStringLiteral("%d Datensätze"));
    // A text for %d, and below no argument at all, must not throw out of the label: the failure
    // becomes its caption and quotes the format.
    EXPECT_NO_THROW(label->FormatCaption(QStringLiteral("viele")));
    EXPECT_EQ(label->Caption(), "Ungültiges Format \"%d Datensätze\" oder unpassendes Argument");
    EXPECT_NO_THROW(label->FormatCaption());
    EXPECT_TRUE(label->Caption().startsWith(QStringLiteral("Ungültiges Format")));
}

TEST_F(Labels, TextBoxScrollsVerticallyOnly)
{
    auto* box = new TTextBox(Host());
    box->resize(185, 60);
    box->SetCaption(QStringLiteral("TextBox1"));
    box->show();
    Settle();
    EXPECT_EQ(box->Text(), "TextBox1") << "the own caption while the text is empty";

    box->SetText(QStringLiteral("Zwei kurze\nZeilen"));
    Settle();
    EXPECT_EQ(box->Text(), "Zwei kurze\nZeilen");
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
    const QRect inner = box->InnerLabel()->geometry();
    EXPECT_EQ(inner.topLeft(), QPoint(2, 2));
    // The inner label is inset by 2 pixels on each side, hence the viewport's width less 4.
    EXPECT_EQ(inner.width(), box->viewport()->width() - 4);
    const int line = box->fontMetrics().height();
    // With a line height of 15, for example, two lines must give a height from 32 up to but not
    // including 47, so neither line has wrapped.
    EXPECT_GE(inner.height(), 2 + 2 * line);
    EXPECT_LT(inner.height(), 2 + 3 * line) << "two lines and the inset";

    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Zeile %1 mit etwas Text, der umbricht").arg(i);
    // One word wider than the box, with no space to break at. It is the case that would bring up a
    // horizontal bar if the box allowed one.
    lines << QStringLiteral("Einunglaublichlangeswortohneeinzigesleerzeichendasnichtumbrechenkann");
    box->SetText(lines.join(u'\n'));
    Settle();
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    // The vertical bar narrows the viewport, so the label has to be laid out again after the bar
    // appears; otherwise line ends would lie beneath it.
    EXPECT_EQ(box->InnerLabel()->width(), box->viewport()->width() - 4)
        << "wraps at the width left by the bar";
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    SaveGrab(box, "text_box_scrolling");
}
