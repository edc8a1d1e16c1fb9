// Qt's PDF files rewritten lean: the same text and pixels in fewer bytes, anything unexpected
// left as it was.
#include "base/pdf_compactor.h"
#include "base/compression.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <functional>

#include <zlib.h>

namespace {

// Three cards of text, lines and a picture, as Qt's writer leaves them; the file's bytes.
QByteArray WriteCards(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setResolution(300);
    QPainter painter(&writer);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 60, 30));
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        painter.drawText(QPointF(100, 200), QStringLiteral("Liebe Grüße, Karte %1").arg(page + 1));
        painter.save();
        painter.translate(700, 900);
        painter.rotate(-30);
        painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 7, QFont::Normal, true));
        painter.drawText(QPointF(0, 0), QStringLiteral("Herzlichen Glückwunsch zum Geburtstag, alles Gute!"));
        painter.restore();
        painter.setPen(QPen(Qt::blue, 6));
        painter.drawRect(80, 300, 600, 200 + 40 * page);
        painter.drawImage(QRect(120, 600, 400, 300), picture);
    }
    painter.end();
    return testsupport::ReadFile(path);
}

// Every page at 150 dpi, one PNG each.
QList<QImage> RenderAt150Dpi(const QString& pdf, const QString& prefix)
{
    QList<QImage> pages;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return pages;
    if (!testsupport::RunTool(tool, { QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf, prefix }))
        return pages;
    for (int page = 1; page <= 3; ++page)
        pages.append(QImage(prefix + QStringLiteral("-%1.png").arg(page)));
    return pages;
}

// Text commands in the page contents: Qt writes one a letter, each "<code> Tj"; the compacted
// file one a run ("[...]TJ").
int LetterCommands(const QString& pdf)
{
    return int(testsupport::PdfStreams(pdf).count("> Tj\n"));
}

int RunCommands(const QString& pdf)
{
    return int(testsupport::PdfStreams(pdf).count("]TJ\n"));
}

TEST(PdfCompactor, KeepsTextAndPixelsInFewerBytes)
{
    testsupport::TempDir dir;
    const QString original = dir.file(QStringLiteral("qt.pdf"));
    const QString compact = dir.file(QStringLiteral("kompakt.pdf"));
    WriteCards(original);
    const QByteArray before = testsupport::ReadFile(original);
    testsupport::WriteFile(compact, before);
    ASSERT_TRUE(CompactPdfFile(compact));
    const QByteArray after = testsupport::ReadFile(compact);
    EXPECT_LT(after.size(), before.size());
    // One resource dictionary for the three pages, no empty annotation arrays.
    QSet<QString> resources;
    static const QRegularExpression resourcesEntry(QStringLiteral("/Resources (\\d+) 0 R"));
    for (auto it = resourcesEntry.globalMatch(QString::fromLatin1(after)); it.hasNext();)
        resources.insert(it.next().captured(1));
    EXPECT_EQ(resources.size(), 1);
    EXPECT_FALSE(after.contains("/Annots"));

    const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { compact, QStringLiteral("-") });
    ASSERT_FALSE(text.isEmpty()) << "pdftotext is missing or failed";
    EXPECT_EQ(text, testsupport::RunPdfTool(QStringLiteral("pdftotext"), { original, QStringLiteral("-") }));
    EXPECT_TRUE(text.contains(QStringLiteral("Liebe Grüße, Karte 3")));
    const QString info = testsupport::RunPdfTool(QStringLiteral("pdfinfo"), { compact });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +3\\n")))) << info.toStdString();

    const QList<QImage> was = RenderAt150Dpi(original, dir.file(QStringLiteral("qt")));
    const QList<QImage> is = RenderAt150Dpi(compact, dir.file(QStringLiteral("kompakt")));
    ASSERT_EQ(is.size(), 3) << "pdftoppm is missing or failed";
    // Letters may move by a sixth of a 1200-dpi dot: a rasteriser's sub-pixel step changes the
    // shading of some edge pixels, none by more than a quarter.
    for (int page = 0; page < 3; ++page) {
        ASSERT_FALSE(is[page].isNull());
        ASSERT_EQ(is[page].size(), was[page].size());
        const testsupport::TPageDifference difference = testsupport::ComparePages(was[page], is[page]);
        EXPECT_GT(difference.Inked, 1000) << "page " << page + 1;
        EXPECT_EQ(difference.Differing, 0) << "page " << page + 1;
    }
    EXPECT_GT(LetterCommands(original), 100);
    EXPECT_EQ(LetterCommands(compact), 0);
    EXPECT_EQ(RunCommands(compact), 6) << "two lines on each of three pages";
    // A compacted file is in the expected shape itself: a second pass changes nothing more.
    const std::optional<QByteArray> again = CompactPdf(after);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, after);
}

// Pages are rewritten in batches on several threads: every page keeps its own text, in order.
TEST(PdfCompactor, ManyPagesKeepTheirOwnTextAcrossBatches)
{
    testsupport::TempDir dir;
    const QString original = dir.file(QStringLiteral("qt.pdf"));
    const int pages = 600;
    {
        QPdfWriter writer(original);
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setResolution(300);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(100, 200 + page % 50), QStringLiteral("Karte Nummer %1").arg(page + 1));
        }
    }
    const QString compact = dir.file(QStringLiteral("kompakt.pdf"));
    testsupport::WriteFile(compact, testsupport::ReadFile(original));
    ASSERT_TRUE(CompactPdfFile(compact));
    EXPECT_EQ(LetterCommands(compact), 0);
    EXPECT_EQ(RunCommands(compact), pages);
    const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { compact, QStringLiteral("-") });
    ASSERT_FALSE(text.isEmpty()) << "pdftotext is missing or failed";
    EXPECT_EQ(text, testsupport::RunPdfTool(QStringLiteral("pdftotext"), { original, QStringLiteral("-") }));
    const QStringList perPage = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(perPage.size(), pages);
    for (int page : { 0, 255, 256, 511, 512, pages - 1 })
        EXPECT_EQ(perPage[page].trimmed(), QStringLiteral("Karte Nummer %1").arg(page + 1));
}

// A zlib stream of stored blocks, as the job's writer leaves page content: cut where `cuts` say,
// with an empty final block where asked, its checksum spoilt where asked.
QByteArray StoredZlib(const QByteArray& bytes, std::vector<qsizetype> cuts, bool emptyLast, bool wrongSum)
{
    QByteArray out("\x78\x01", 2);
    cuts.push_back(bytes.size());
    qsizetype from = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
        const quint16 length = quint16(cuts[i] - from);
        out.append(char(i + 1 == cuts.size() && !emptyLast ? 1 : 0));
        out.append(char(length & 0xFF)).append(char(length >> 8));
        out.append(char(~length & 0xFF)).append(char(quint16(~length) >> 8));
        out.append(bytes.mid(from, length));
        from = cuts[i];
    }
    if (emptyLast)
        out.append(QByteArray("\x01\x00\x00\xFF\xFF", 5));
    quint32 sum = quint32(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    if (wrongSum)
        sum ^= 1;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((sum >> shift) & 0xFF));
    return out;
}

// Qt's file with every page's content stream (deflated, its length an object of its own) made
// anew from its inflated bytes, and a fresh cross-reference table.
QByteArray WithPageContents(QByteArray pdf, const std::function<QByteArray(const QByteArray&)>& make)
{
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    QList<int> numbers;
    for (auto it = contents.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    for (const int number : numbers) {
        const qsizetype object = pdf.indexOf(QByteArray("\n" + QByteArray::number(number) + " 0 obj")) + 1;
        const qsizetype lengthAt = pdf.indexOf("/Length ", object) + 8;
        const int lengthObject = pdf.mid(lengthAt, 12).split(' ').value(0).toInt();
        const qsizetype data = pdf.indexOf("stream\n", object) + 7;
        const qsizetype end = pdf.indexOf("endstream", data);
        const QByteArray made = make(UnpackBuffer(pdf.mid(data, end - data).chopped(1)));
        pdf.replace(data, end - data, QByteArray(made + "\n"));
        const QByteArray lengthHeader = "\n" + QByteArray::number(lengthObject) + " 0 obj\n";
        const qsizetype value = pdf.indexOf(lengthHeader) + lengthHeader.size();
        pdf.replace(value, pdf.indexOf('\n', value) - value, QByteArray::number(made.size()));
    }
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const QByteArray trailer = pdf.mid(pdf.indexOf("trailer", xref));
    const QByteArray trailerDictionary = trailer.left(trailer.indexOf("startxref"));
    std::map<int, qsizetype> offsets;
    static const QRegularExpression header(QStringLiteral("\n(\\d+) 0 obj"));
    for (auto it = header.globalMatch(QString::fromLatin1(pdf.left(xref))); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        offsets[m.captured(1).toInt()] = m.capturedStart() + 1;
    }
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const auto& [number, offset] : offsets)
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return pdf.left(xref) + table + trailerDictionary + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

// The job's writer only stores page content: such content is read where it lies, and the file
// comes out as from Qt's deflated content; content in several stored blocks is put together, and
// a checksum that does not match leaves the page's stream as it was.
TEST(PdfCompactor, StoredPageContentComesOutAsDeflatedContentDoes)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("qt.pdf"));
    const QByteArray pdf = WriteCards(path);
    const std::optional<QByteArray> fromDeflated = CompactPdf(pdf);
    ASSERT_TRUE(fromDeflated.has_value());
    struct Case {
        const char* Name;
        std::function<QByteArray(const QByteArray&)> Make;
        bool Damaged;
    };
    const Case cases[] = {
        { "one block", [](const QByteArray& b) { return StoredZlib(b, {}, false, false); }, false },
        { "two blocks", [](const QByteArray& b) { return StoredZlib(b, { b.size() / 2 }, false, false); }, false },
        { "an empty block first", [](const QByteArray& b) { return StoredZlib(b, { 0 }, false, false); }, false },
        { "an empty final block", [](const QByteArray& b) { return StoredZlib(b, {}, true, false); }, false },
        { "a wrong checksum", [](const QByteArray& b) { return StoredZlib(b, {}, false, true); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray stored = WithPageContents(pdf, c.Make);
        const std::optional<QByteArray> compacted = CompactPdf(stored);
        ASSERT_TRUE(compacted.has_value());
        if (!c.Damaged) {
            EXPECT_EQ(*compacted, *fromDeflated);
            continue;
        }
        // Each page keeps its damaged stream byte for byte.
        int kept = 0;
        for (qsizetype at = stored.indexOf("stream\n\x78\x01"); at >= 0; at = stored.indexOf("stream\n\x78\x01", at + 1)) {
            const qsizetype end = stored.indexOf("\nendstream", at);
            kept += compacted->contains(stored.mid(at + 7, end - at - 7)) ? 1 : 0;
        }
        EXPECT_EQ(kept, 3);
    }
}

TEST(PdfCompactor, LeavesFilesOfAnotherShapeAsTheyAre)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("qt.pdf"));
    const QByteArray pdf = WriteCards(path);
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const qsizetype firstEntry = pdf.indexOf(" 00000 n", xref) - 10;
    const qsizetype stream = pdf.indexOf("stream\n");
    struct Case {
        const char* Name;
        QByteArray Bytes;
    };
    QByteArray wrongOffset = pdf;
    wrongOffset.replace(firstEntry, 10, "0000000003");
    QByteArray shortStream = pdf;
    shortStream.remove(stream + 20, 5);
    QByteArray updated = pdf;
    updated.replace(pdf.lastIndexOf("/Root"), 5, "/Prev 9 /Root");
    QByteArray encrypted = pdf;
    encrypted.replace(pdf.lastIndexOf("/Root"), 5, "/Encrypt 1 0 R /Root");
    QByteArray danglingReference = pdf;
    danglingReference.replace(pdf.indexOf("/Parent "), 8, "/Parent 9999 0 R /Dummy ");
    for (const Case& c : { Case { "no PDF", QByteArray("Hallo Welt") }, Case { "cut off", pdf.left(pdf.size() / 2) },
             Case { "wrong offset", wrongOffset }, Case { "stream shorter than its length", shortStream },
             Case { "earlier update", updated }, Case { "encrypted", encrypted },
             Case { "reference to no object", danglingReference } }) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(CompactPdf(c.Bytes).has_value());
        testsupport::WriteFile(path, c.Bytes);
        EXPECT_FALSE(CompactPdfFile(path));
        EXPECT_EQ(testsupport::ReadFile(path), c.Bytes);
    }
}

TEST(PdfCompactor, ACopyThatDoesNotFitLeavesQtsFileWhole)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("qt.pdf"));
    const QByteArray pdf = WriteCards(path);
    const std::optional<QByteArray> compacted = CompactPdf(pdf);
    ASSERT_TRUE(compacted.has_value());
    // The copy's last bytes do not fit: they were still in the file's buffer when it was committed.
    {
        const testsupport::FileSizeLimit full(compacted->size() - 100);
        EXPECT_FALSE(CompactPdfFile(path));
    }
    EXPECT_EQ(testsupport::ReadFile(path), pdf);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("qt.pdf") });
}

// Cards of a merge as Qt writes them: each a name with a soft shadow (seven steps of its letters'
// outline, half transparent), a title with the same shadow on every card, the name and the title
// as text over them, and a picture.
void WriteShadowedCards(const QString& path, int pages)
{
    const QString first[] = { QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Clara"),
        QStringLiteral("Dieter"), QStringLiteral("Erika"), QStringLiteral("Frieda"),
        QStringLiteral("Günter") };
    const QString last[] = { QStringLiteral("Müller"), QStringLiteral("Schulz"), QStringLiteral("Wagner"),
        QStringLiteral("Becker"), QStringLiteral("Hoffmann") };
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setResolution(300);
    QPainter painter(&writer);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 60, 30));
    // In pixels of the writer's 300 dpi, so the outline and the text are of one size (16 pt).
    QFont face(QStringLiteral("DejaVu Serif"));
    face.setPixelSize(67);
    auto shadowed = [&](const QPointF& at, const QString& text) {
        QPainterPath outline;
        outline.addText(at, face, text);
        for (int step = 7; step > 0; --step)
            painter.fillPath(outline.translated(step * 0.9, step * 0.9), QColor(0, 0, 0, 40));
        painter.setPen(Qt::black);
        painter.setFont(face);
        painter.drawText(at, text);
    };
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        shadowed(QPointF(120, 250), QStringLiteral("Herzlichen Glückwunsch"));
        shadowed(QPointF(130 + page * 3.7, 600 + page * 1.3), first[page % 7] + u' ' + last[page % 5]);
        painter.drawImage(QRect(120, 900, 400, 300), picture);
    }
}

// Every page of the file at 150 dpi.
QList<QImage> RenderPagesAt150Dpi(const QString& pdf, const QString& prefix, int pages)
{
    QList<QImage> images;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()
        || !testsupport::RunTool(
            tool, { QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf, prefix }))
        return images;
    const int digits = QString::number(pages).size();
    for (int page = 1; page <= pages; ++page)
        images.append(QImage(prefix + QStringLiteral("-%1.png").arg(page, digits, 10, QLatin1Char('0'))));
    return images;
}

// Curves in the file's streams: each is a "c" at the end of a line.
qsizetype Curves(const QString& pdf)
{
    return testsupport::PdfStreams(pdf).count(" c\n");
}

// The letters of a merge's shadowed names come back on every card: the compacted file draws each
// letter's outline from a form written once, and a page holds only where they stand. The pages
// look as Qt's did, and each name is found once.
TEST(PdfCompactor, ShadowedMergedTextsDrawEachLetterFromOneForm)
{
    testsupport::TempDir dir;
    const QString original = dir.file(QStringLiteral("qt.pdf"));
    const QString compact = dir.file(QStringLiteral("kompakt.pdf"));
    const int pages = 30;
    WriteShadowedCards(original, pages);
    testsupport::WriteFile(compact, testsupport::ReadFile(original));
    ASSERT_TRUE(CompactPdfFile(compact));

    // Qt's file has the outlines of each page seven times; moved copies of them left a seventh of
    // its bytes, each page's outlines once. With forms, a page whose letters were all seen before
    // holds only where they stand.
    const qsizetype before = Curves(original);
    const qsizetype after = Curves(compact);
    EXPECT_LT(after * 7, before) << "before " << before << ", after " << after;
    EXPECT_LT(QFileInfo(compact).size() * 10, QFileInfo(original).size());
    EXPECT_GT(testsupport::PdfStreams(compact).count(" Do\n"), pages * 10);

    const QList<QImage> was = RenderPagesAt150Dpi(original, dir.file(QStringLiteral("vorher")), pages);
    const QList<QImage> is = RenderPagesAt150Dpi(compact, dir.file(QStringLiteral("nachher")), pages);
    ASSERT_EQ(is.size(), pages) << "pdftoppm is missing or failed";
    ASSERT_EQ(was.size(), pages);
    for (int page : { 0, 1, pages - 1 }) {
        SCOPED_TRACE(page);
        ASSERT_FALSE(is[page].isNull());
        EXPECT_GT(testsupport::ComparePages(was[page], is[page]).Inked, 5'000);
        EXPECT_EQ(testsupport::PixelsOffByMoreThanAPixel(is[page], was[page], 8), 0);
    }
    testsupport::SaveArtifact(is[1], QStringLiteral("shadowed_merge_compacted"));
    for (const auto& [tool, found] : testsupport::ExtractedTexts(compact)) {
        EXPECT_TRUE(testsupport::FoundOnce(tool, found, QStringLiteral("BerndSchulz"))) << tool.toStdString();
        EXPECT_EQ(found.count(QStringLiteral("HerzlichenGlückwunsch")), pages) << tool.toStdString();
    }
}

// Resources the forms cannot be named in keep the page's figures in its content.
TEST(PdfCompactor, ResourcesOfAnotherShapeKeepTheFiguresInThePage)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("qt.pdf"));
    WriteShadowedCards(path, 3);
    const QByteArray pdf = testsupport::ReadFile(path);
    // Edits of the same length, so the table's offsets hold.
    struct Case {
        const char* Name;
        QByteArray From, To;
    };
    for (const Case& c : { Case { "pictures named by reference", "/Pattern <<\n>>", "/XObject 1 0 R" },
             Case { "a name of our forms' kind", "/Pattern <<\n>>", "/Gx1 <<\n>>    " } }) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(c.From.size(), c.To.size());
        QByteArray edited = pdf;
        ASSERT_TRUE(edited.contains(c.From));
        edited.replace(c.From, c.To);
        const std::optional<QByteArray> compacted = CompactPdf(edited);
        ASSERT_TRUE(compacted.has_value());
        EXPECT_FALSE(compacted->contains("/Subtype /Form"));
        EXPECT_LT(compacted->size(), edited.size());
    }
}

} // namespace

// Qt's writer maps no glyph to a character outside the BMP; the compacted file maps the emoji of
// the installed face to theirs, so the extractors find them, once, between their words.
TEST(PdfCompactor, EmojiAreFoundByEveryExtractor)
{
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("emoji.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setResolution(300);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        painter.drawText(QPointF(100, 200), QStringLiteral("Party 🎉🎂 jetzt 🎈"));
    }
    ASSERT_TRUE(CompactPdfFile(pdf));
    for (const auto& [tool, text] : testsupport::ExtractedTexts(pdf)) {
        EXPECT_TRUE(testsupport::FoundOnce(tool, text, QStringLiteral("Party🎉🎂jetzt🎈"))) << tool.toStdString() << ": " << text.toStdString();
        if (tool != QStringLiteral("gs")) { // it writes the halves broken (see FoundOnce)
            EXPECT_FALSE(text.contains(QChar(0xFFFD))) << tool.toStdString();
        }
    }
}
