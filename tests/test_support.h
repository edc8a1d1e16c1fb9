#pragma once
// Helpers shared by the tests of every library.
#include "tests/placeable_wmf.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

class QImage;
class QPdfWriter;

namespace testsupport {

// Runs the event loop until the condition holds or timeoutMs have passed; true when it holds.
// Check the result with gtest: QtTest's QTRY_ macros report a failure only inside a QtTest run
// and just return under gtest, so a test using them passes whatever happens.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// Processor time the process has used so far, in all its threads: what a piece of work costs,
// whatever else the machine runs meanwhile. Costs are compared as such, never the clock's time.
qint64 ProcessCpuNs();
// Processor time the calling thread has used so far: the cost of work done on it while other
// threads of the test work beside it.
qint64 ThreadCpuNs();

// When TEST_ARTIFACTS_DIR is set, saves the image there as <name>.png so that a person
// can look at what a drawing test rendered. Does nothing otherwise.
void SaveArtifact(const QImage& image, const QString& name);

// Folder for temporary files of one test, removed with the object; never inside $HOME.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    QString path() const; // ends with "/"
    QString file(const QString& name) const { return path() + name; }

private:
    QString m_path;
};

// Sets the writer to an A6 page at 300 dpi without margins: the page of the A6 paintings that
// printed output is compared with.
void UseA6At300Dpi(QPdfWriter& writer);

// The font set of a machine with DejaVu and Liberation alone (most scripts without a face):
// RunInSmallFontSet runs the current test again in a child process under a private font
// configuration of those faces, with fontconfig's aliases of the common faces (Arial is
// Liberation Sans), and checks that the child ended normally and passed; false, with nothing
// run, where those faces are not installed. InSmallFontSet tells the child that it is the one.
bool RunInSmallFontSet();
bool InSmallFontSet();

// Runs a tool found on the PATH with its standard input and error on /dev/null; true when it
// ran and ended with 0, its standard output in `output` when asked for. Started through
// posix_spawn rather than QProcess: once QProcess has started a child, ThreadSanitizer loses the
// order of the main thread's later hand-overs to the painting thread, and many tests go on to
// paint there after looking into their PDF.
bool RunTool(const QString& tool, const QStringList& arguments, QString* output = nullptr);

// Page 1 of a PDF rendered at dpi into <prefix>.png and read back; a null image when no PDF
// rasteriser (pdftocairo, else pdftoppm) is installed or it fails.
QImage RenderPdfPage(const QString& pdf, const QString& prefix, int dpi = 300);

// The readers behind most viewers and printer filters: poppler (pdftocairo, else pdftoppm),
// mupdf (mutool) and Ghostscript, each smoothing edges as a viewer does.
enum class TPdfReader { Poppler, MuPdf, Ghostscript };
inline constexpr TPdfReader kPdfReaders[] = { TPdfReader::Poppler, TPdfReader::MuPdf, TPdfReader::Ghostscript };
const char* PdfReaderName(TPdfReader reader);
// Page `page` (from 1) of a PDF rendered by the reader at dpi into <prefix>.png and read back; a
// null image when the reader is not installed or fails.
QImage RenderPdfPageBy(TPdfReader reader, const QString& pdf, const QString& prefix, int dpi, int page = 1);

// The streams of a PDF file one after the other, those compressed with zlib inflated: page
// contents to look for drawing operators in (font programs and pictures come along).
QByteArray PdfStreams(const QString& pdf);

// How a printed page matches the screen picture of the same drawing: pixels that are not white
// in either, and pixels whose channels differ by more than 64.
struct TPageDifference {
    int Inked = 0;
    int Differing = 0;
};
TPageDifference ComparePages(const QImage& screen, const QImage& page);

// Pixels of the page that match no pixel of the screen within one pixel's reach (channels
// within tolerance), both seen at a reduce-th of the resolution (half: what a viewer shows of
// the page). Coarser, each pixel is the tone of a square: a hatch is dots of the device, of
// another size on the screen than on the page, and only its tone is the same.
int PixelsOffByMoreThanAPixel(const QImage& page, const QImage& screen, int tolerance, int reduce = 2);

// How a printed page shows what the page view shows of the same drawing, seen by its structure
// rather than its tone: a hatch of fine lines and its even tint have the same tone. Both
// pictures are of one resolution and place (the page view's zoom, the PDF rendered at the
// matching dpi).
struct TStructureComparison {
    int Pixels = 0;
    // Pixels of the page that, both pictures lightly blurred (a pixel's own reach), match no
    // pixel of the screen within one pixel's reach by more than the tolerance: lines, dots and
    // edges out of place, of another period or missing.
    int Differing = 0;
    // How strongly a pattern shows in each: the mean channel distance of a pixel from the mean
    // of the square round it (a few pixels a side); 0 for an even tone.
    double ScreenStructure = 0;
    double PageStructure = 0;
    // The strength of the screen's period in both: where the screen repeats along its rows or
    // columns within a few hatch periods, that period in pixels, and how alike each picture is
    // to itself moved by it (1 alike, 0 unrelated). A hatch of another period on the page is
    // unlike itself there, however alike its tone and lines are.
    double Period = 0;
    double ScreenRepeat = 0;
    double PageRepeat = 0;

    // What a person compares by eye: the mean colour of both (the largest difference of a
    // channel, in levels), and how alike their patterns' self-likeness is over every shift of up
    // to a few periods in every direction (their spectra: period and direction; 1 alike, 0
    // unrelated), where the screen shows a pattern that repeats at all (else 1).
    double MeanColourDistance = 0;
    double PatternLikeness = 1;

    // Few pixels differ (at most the fraction), the page repeats where the screen clearly does,
    // and it shows the screen's structure, not much weaker or stronger (within the factor; tones
    // without structure match any).
    bool Matches(double differingFraction = 0.02, double factor = 1.6) const;
    // As a person sees a print that a reader resampled on its own pixels: few pixels differ, the
    // mean colour is the screen's, the pattern has the screen's period and direction, and its
    // strength is the screen's within what resampling takes or adds (a pattern of single pixels
    // that falls between the reader's pixels loses up to two thirds), or both are too faint to
    // see.
    bool LooksAlike(double differingFraction = 0.02) const;
};
std::ostream& operator<<(std::ostream& out, const TStructureComparison& c);

TStructureComparison CompareStructure(const QImage& screen, const QImage& page, int tolerance = 48);

// The length in pixels after which the picture repeats along its rows (horizontal) or columns,
// within `area`: the lag of the rows' strongest self-likeness, refined along its multiples
// within maxLag; 0 when nothing repeats.
double RepeatLength(const QImage& image, const QRect& area, Qt::Orientation along, int maxLag);

// Lines across the rows of `area` (one a period, darker than what lies between them, as a
// hatch of lines): on each row the starts of its dark runs, pixels nearer the row's darkest tone
// than its lightest. Rows of an even tone count for nothing.
// The period in pixels, the mean over the rows of each row's span of starts by the whole periods
// it holds (each gap counted by the median gap: a faint line missed does not count); 0 without
// lines. Unlike RepeatLength, not drawn to a multiple of the period that lands on whole pixels.
double LinePeriod(const QImage& image, const QRect& area);
// How far the lines stray from a regular period of `period` pixels (the ideal length, not a
// measured one), the most on any row: the spread of the starts each set against the first plus
// whole periods, and how far any two neighbours lie from one period apart (a line missing on
// the row, or broken in two). Rounding each line to whole pixels strays by less than a pixel; a
// pattern that jogs or drops a line every few periods, by more.
double PeriodStray(const QImage& image, const QRect& area, double period);

// Appends a little-endian 32-bit value.
void Put32(QByteArray& bytes, uint32_t value);

// An EMF of 100 by 100 pixels (1 pixel per millimetre): the left half `left`, the right half
// `right` (window colours 0x00BBGGRR).
QByteArray TwoColourEmf(uint32_t left = 0x0000FF, uint32_t right = 0xFF0000);


// Writes `bytes` to the file at `path` (a test failure when it cannot be opened).
void WriteFile(const QString& path, const QByteArray& bytes);
// The whole file at `path`, empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// "0A FF 10" -> bytes; blanks are ignored.
QByteArray Hex(const char* text);

// A full disk for the files this process writes while the object lives: no file may grow
// beyond `bytes` (RLIMIT_FSIZE), and the signal that would end the process is ignored, so a
// write beyond the limit fails as on a full disk (EFBIG). The old limit comes back after.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long long m_oldSoft = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// A folder that the calling thread may read but not change while the object lives: its write
// rights are taken away, and for root, whom rights do not stop, the thread's right to override
// them as well (it stays the owner of its files, so their owner's rights still count). Both come
// back afterwards.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_path;
    bool m_capabilitiesDropped = false;
    quint32 m_oldEffective[2] = {};
};

} // namespace testsupport
