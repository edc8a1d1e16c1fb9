#pragma once
// TDlgFuellung, "Füllung bearbeiten:": edits a complete fill (background fill, one generated
// pattern with the fill under its elements, structure overlay). Unlike the field dialogs it
// leaves the fill alone while the user works: each run builds working objects from the fill
// (TFuellungWork) and writes them back only on "Übernehmen". One instance for the program,
// made on the first Execute.
//
// The pattern pages (seam for their controls). PCMuster has one page per pattern kind, found
// by its tag (the pattern code 0..9, PatternPage(tag)); page 7 holds PCKacheln with one page per
// tile shape (tag = tile code 0..5, TilePage(tag)); the pages are empty widgets without layout.
// The controls of pages 1..9 come in groups, each a TFuellungPages:
//   - made once, when the dialog is made: CreatePatternPages() in dlg_fuellung_pages.cpp calls
//     AddPages(std::make_unique<...>(*this)) for each group; a group builds its controls into
//     its pages (parented to PatternPage / TilePage, so they live as long as the dialog);
//   - loaded at step 8 of every run: LoadPatternPages() calls Load() of the groups in the order
//     they were added (flowers, polygons and stars, circles, rays, stripes, threads, gingham,
//     tartan, then the six tile shapes), after the working objects exist and before the
//     first PCMusterChange/PCKachelnChange.
// A group edits only the working objects of the run (Work(): Flower ... Tartan, Tiles[code];
// valid while Running()), and after each change calls RepaintPreview(). Element fills open in
// the program's pattern colours window (PatternFillWindow(); TFrmPatternFill::ShowFor from the
// page's expand boxes, only while !PatternFillWindowShown()); single colours use
// ExecuteColorDialog / ExecuteColorOpacityDialog. Help contexts of the tile pages are set here
// (1010, 1009, 1011, 1006, 1007, 1008) and become the dialog's while their page shows.
// DlgDeleteTartanBand is the tartan page's question. Nothing a group does may reach the edited
// fill: Finish stores the working objects on "Übernehmen" and frees them in any case.

#include "controls/form.h"
#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTableWidget;
class QTabWidget;
class TDlgFuellung;
class TExtDialog;
class TFillBasic;
class TFillBlending;
class TFillHatch;
class TFillImage;
class TFillInfo;
class TFillTexture;
class TFraFuellung;
class TGPGraphics;
class TGPTextures;
class TImgButton;
class TImgSpeedBtn;
class TOskCheckPanel;
class TPaintBox;
class TPatternCircles;
class TPatternFlower;
class TPatternRays;
class TPatternStar;
class TPatternStripes;
class TPatternTartan;
class TPatternThreads;
class TPatternTileBasic;
class TPatternVichy;
class TStruktur;
class TStrukturen;
struct TSheetStores;

// The four candidates of a plain fill: one of each kind, the kind byte says which counts.
struct TPlainCandidates {
    TPlainCandidates();
    ~TPlainCandidates();
    // Copies of the fill when of the same kind, else defaults; kind = its type code.
    explicit TPlainCandidates(const TFillBasic& fill);

    // The candidate of that kind; null for kind 0 (and anything else).
    TFillBasic* OfKind(uint8_t kind) const;

    uint8_t Kind = 0;
    std::unique_ptr<TFillImage> Picture;
    std::unique_ptr<TFillBlending> Blending;
    std::unique_ptr<TFillTexture> Texture;
    std::unique_ptr<TFillHatch> Hatch;
};

// The working objects of one run.
struct TFuellungWork {
    TFuellungWork();
    ~TFuellungWork();
    // From the fill, as a run begins.
    explicit TFuellungWork(const TFillInfo& fill);

    TPlainCandidates Background;
    TPlainCandidates PatternFill; // the fill under the pattern's elements
    uint8_t PatternKind = 0;
    std::unique_ptr<TPatternFlower> Flower;
    std::unique_ptr<TPatternStar> Star;
    std::unique_ptr<TPatternCircles> Circles;
    std::unique_ptr<TPatternRays> Rays;
    std::unique_ptr<TPatternStripes> Stripes;
    std::unique_ptr<TPatternThreads> Threads;
    std::unique_ptr<TPatternVichy> Vichy;
    std::unique_ptr<TPatternTartan> Tartan;
    uint8_t TileKind = 0;
    std::array<std::unique_ptr<TPatternTileBasic>, 6> Tiles;
    bool StructureOn = false;
    TStruktur* Structure = nullptr; // an entry of the document's list; the empty one for none

    // Writes everything into the fill (step 10 of a run); the visible flag stays.
    void StoreInto(TFillInfo& fill) const;
    // The preview: the rectangle at the world's scale over the checker, background,
    // pattern with the pattern fill under its elements, structure overlay.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) const;
};

// A group of pattern pages: its controls, loaders and handlers.
class TFuellungPages {
public:
    virtual ~TFuellungPages() = default;
    // Step 8 of a run: every control from the run's working objects.
    virtual void Load() = 0;
};

// The file types of the structure file dialog, each "name (patterns)" with blank-separated
// patterns; the first, "Alle", covers every type its name lists.
QStringList StructureFileFilters();

class TDlgFuellung : public TForm {
    Q_OBJECT
public:
    // Runs the dialog on the fill; true when "Übernehmen" was pressed (the fill then holds the
    // result); otherwise the fill stays as it was. The element is handed on unused. The texture
    // pickers and the structure grid offer the lists of the stores (the document the fill
    // belongs to) and add to them; without stores the program's catalogue.
    static bool Execute(TFillInfo* fill, void* element, const TSheetStores* stores);
    static TDlgFuellung& Instance();
    static void FreeInstance();

    // Execute in three steps, for tests that drive the dialog without a modal loop: Prepare
    // builds the working objects and loads the controls (steps 2 to 9, without the show);
    // Finish stores on modal result 1 and frees the working objects; answers whether stored.
    void Prepare(TFillInfo& fill, const TSheetStores* stores);
    bool Finish(int modalResult);

    // --- The seam of the pattern pages ---
    QWidget* PatternPage(int tag) const;
    QWidget* TilePage(int tag) const;
    TFuellungWork& Work() { return *m_work; }
    bool Running() const { return m_work != nullptr; }
    // After a change of a working object: the preview draws the fill again at its next paint
    // (other paints show the picture kept from the last drawing).
    void RepaintPreview();
    void AddPages(std::unique_ptr<TFuellungPages> pages);

    // --- Handlers, also for tests ---
    void PCMusterChange();
    void PCKachelnChange();
    void CPStrukturChecked();
    // Makes the structure the chosen one (its column current and leftmost), or the first of
    // the grid when it is not there.
    void SelectStructure(TStruktur* structure);
    void SelectStructureColumn(int column);
    void BtnStrukturAddClick();
    // Adds a picture file as a structure of the run's document: a file from outside the
    // structure folder is copied there first under a free name. False (with a message) when it
    // is no readable picture; false outside a run.
    bool AddStructureFile(const QString& file);
    void BtnHelpClick();
    // Paints the preview into the canvas (the paint box's paint); the fill is drawn anew only
    // after RepaintPreview or a change of size.
    void PaintPreview(QPainter& painter);

    // The structure chosen; the empty structure for none.
    TStruktur* ChosenStructure() const;
    // How often the fill was drawn for the preview.
    int PreviewRenders() const { return m_previewRenders; }

    QTabWidget* PCFuellung = nullptr;
    QWidget* TSHintergrund = nullptr;
    QWidget* TSMusterfuellung = nullptr;
    TFraFuellung* FraBGFuellung = nullptr;
    TFraFuellung* FraPFFuellung = nullptr;
    TOskCheckPanel* CPStruktur = nullptr;
    QTableWidget* SGStruktur = nullptr;
    QLabel* TxtKeineStrukturen = nullptr;
    TImgSpeedBtn* BtnStrukturAdd = nullptr;
    QTabWidget* PCMuster = nullptr;
    QTabWidget* PCKacheln = nullptr;
    TPaintBox* Preview = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* BtnHelp = nullptr;
    TExtDialog* DlgDeleteTartanBand = nullptr;

private:
    explicit TDlgFuellung(QWidget* parent = nullptr);
    ~TDlgFuellung() override;

    void FormCreate();
    // The pages' groups: made once (CreatePatternPages) and loaded per run (LoadPatternPages);
    // see dlg_fuellung_pages.cpp.
    void CreatePatternPages();
    void LoadPatternPages();
    void FillStructureGrid();
    void UpdateHelpContext();

    std::unique_ptr<TFuellungWork> m_work;
    TFillInfo* m_fill = nullptr;
    // The lists of the run's document.
    TGPTextures* m_textures = nullptr;
    TStrukturen* m_structures = nullptr;
    std::vector<std::unique_ptr<TFuellungPages>> m_pages;
    std::array<QWidget*, 10> m_patternPages {};
    std::array<QWidget*, 6> m_tilePages {};
    QImage m_previewCache;
    bool m_previewDirty = true;
    bool m_painting = false;
    int m_previewRenders = 0;
};
