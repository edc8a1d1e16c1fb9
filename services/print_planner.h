#pragma once
// Printing one sheet of a layout, without widgets: which jobs a card kind prints, where the
// sheet lies on the paper, what is turned, and when the paper is turned over. It draws on a
// print target: the program's printer object, or a recorder in tests.

#include "base/program_state.h"
#include "pictures/busy_cursor.h"
#include "platform/gdiplus/gp_types.h"
#include "printing/printer_backend.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TFelder;
class TGPGraphics;
class TLayoutBereich;
class TLayoutKarte;
class TMyGraphics;
class TPrinter;

// The paper and orientation of the layout on the program's printer (no printer: nothing).
void ApplySheetToPrinter(const TLayoutKarte& sheet);

// Flags, cursor and status window of a running print of `steps` progress steps; all given back
// on the way out.
class TPrintRun {
public:
    explicit TPrintRun(long long steps);
    ~TPrintRun();
    TPrintRun(const TPrintRun&) = delete;
    TPrintRun& operator=(const TPrintRun&) = delete;

private:
    TFlagGuard m_output;
    TBusyCursor m_cursor;
};

// Whether the card kind prints a back (the inside of the sheet) as a job or page of its own.
bool PrintsBack(int kind);

// The edge a printer that prints both sides turns the sheet over, so that the back of each card
// page lands behind it, upright (TDuplex); dxSimplex for kinds whose back no turn of the paper
// puts behind the front: those without a back, and the flush kinds without bleed, which print
// from the paper's corner on both faces.
int BindingEdge(const TLayoutKarte& sheet);

// The turn of the paper a print of the sheet on the printer takes: the edge the printer turns
// it over, or dxSimplex when the back is turned by hand (or there is no back).
int PrinterTurn(TPrinter& printer, const TLayoutKarte& sheet);

// What the planner did at one point of a job, with the world transform of the moment.
struct TPrintStep {
    enum TKind { OutsideBackground, InsideBackground, Area, CropMarks, EdgeGuide };
    TKind Kind = Area;
    int Position = -1; // area position code; for edge guides 0 vertical, 1 horizontal
    bool Turned = false; // an area drawn head-over, or crop marks around a centred sheet
    REAL Dx = 0; // translation of the world transform
    REAL Dy = 0;
    REAL Sx = 1; // scale of the world transform
    REAL Sy = 1;
};

// Where jobs are drawn. Sizes in tenths of a millimetre.
class TPrintTarget {
public:
    virtual ~TPrintTarget() = default;
    // Starts a job with its title and answers the graphics of its page.
    virtual TGPGraphics& BeginJob(const QString& title) = 0;
    virtual void EndJob() = 0;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Whether the printer makes copies itself.
    virtual bool CanCopy() const = 0;
    virtual void SetCopies(int copies) = 0;
    // Called by the planner at every step; the recorder in tests keeps them.
    virtual void Note(const TPrintStep&) { }
    // True when the target puts the back of a sheet on the next page by itself (a file, a
    // printer that prints both sides): a two-sided card is then one job, without questions.
    virtual bool PrintsBothSides() const { return false; }
    // Within a job of such a target: the page for the back.
    virtual TGPGraphics& NextSide(const QString& title)
    {
        EndJob();
        return BeginJob(title);
    }
    // The user declined the job (no file name): nothing more is to be printed on this target.
    virtual bool Cancelled() const { return false; }
};

// The program's printer object as a target. On a printer that writes a file, every job of the
// target's life is a run of pages in one file: the file is asked once, through `askFile` with
// `documentName` as the suggestion (without it, the printer's own question with the job's
// title), and a job's end becomes a page break; the file is finished by Finish or the
// destructor. On a printer that prints both sides, a two-sided card is one job of two pages,
// turned over `turn` (TDuplex, from PrinterTurn); dxSimplex turns the back by hand.
class TOskPrintTarget final : public TPrintTarget {
public:
    using TFileQuestion = std::function<QString(const QString& documentName)>;
    TOskPrintTarget(
        TPrinter& printer, const QString& documentName, int turn = dxSimplex, TFileQuestion askFile = {});
    ~TOskPrintTarget() override;
    TOskPrintTarget(const TOskPrintTarget&) = delete;
    TOskPrintTarget& operator=(const TOskPrintTarget&) = delete;

    TGPGraphics& BeginJob(const QString& title) override;
    void EndJob() override;
    int PageWidth() const override;
    int PageHeight() const override;
    bool CanCopy() const override;
    void SetCopies(int copies) override;
    bool PrintsBothSides() const override { return m_writesFile || m_duplex; }
    TGPGraphics& NextSide(const QString& title) override;
    bool Cancelled() const override { return m_cancelled; }
    // Ends the open document (a file printer's one file).
    void Finish();

private:
    TGPGraphics& NewGraphics();

    TPrinter& m_printer;
    QString m_documentName;
    TFileQuestion m_askFile;
    std::unique_ptr<TMyGraphics> m_graphics;
    bool m_docOpen = false;
    bool m_writesFile = false;
    bool m_duplex = false;
    bool m_cancelled = false;
    int m_formerDuplex = -1; // the printer's setting before this target, given back at its end
};

// Prints sheets of the layout onto a target.
class TSheetPrinter {
public:
    TSheetPrinter(TLayoutKarte& sheet, TFelder& fields, TPrintTarget& target);

    // Asked before the back of a two-sided card when both sides are printed; true prints it.
    std::function<bool()> AskBack;
    // The title of the next jobs.
    QString Title;
    // The record merge fields are printed with: the one the document shows (whatever its view
    // shows) unless set.
    int MergeRecord;

    // sides: 0 both (the back after AskBack), 1 the front (outside) only, 2 the back only.
    // Kinds with one job print it for every value.
    void PrintSheet(int sides);

private:
    void UseGraphics(TGPGraphics& graphics);
    void BeginJob();
    void EndJob();
    void Note(TPrintStep::TKind kind, int position = -1, bool turned = false);
    void PlaceSheet(const TGPRectF& r);
    void PlaceHalf(const TGPRectF& r, bool second, bool across);
    void CropMarks(const TGPRectF& r, bool centred);
    void TurnInsidePage();
    void OutsideBackground();
    void InsideBackground();
    void PrintArea(int position, bool noTurn = false);
    void EdgeGuides(bool vertical);
    void PrintHalves(bool across, bool back);
    void FrontOfTwoPageKind();
    void BackOfTwoPageKind();
    bool HasBack() const;
    TGPRectF SideRect(int side) const;

    TLayoutKarte& m_sheet;
    TFelder& m_fields;
    TPrintTarget& m_target;
    TGPGraphics* m_graphics = nullptr;
};
