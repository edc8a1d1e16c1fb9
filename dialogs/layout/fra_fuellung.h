#pragma once
// The two fill frames. Neither keeps a copy of its own: both edit the objects they are bound
// to, write every change into them at once and announce it through OnChange.
//
// TFraFuellung3, the compact frame of the property dialogs ("Füllung:"): a check panel whose
// mark is the fill's visible flag, a preview of the fill at 40 % and a button (also a double
// click on the preview) that opens the fill dialog on the bound fill. Field dialogs bind the
// field's live fill; the sheet-area and sheet-side dialogs bind a copy the frame holds and
// settle it with StoreFill, StoreFillInPage or FreeFill when they close.
//
// TFraFuellung, the plain fill frame of the fill dialog: none, picture, two-colour blend,
// texture or hatch (the kinds it shares with the pattern colours frame, TFillKindFrame). It
// edits four candidate fills at once (the owner makes and frees them); the kind says which one
// counts.

#include "controls/control_events.h"
#include "dialogs/layout/fill_kind_frame.h"
#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class TBildBasis;
class TFillBlending;
class TFillHatch;
class TFillImage;
class TFillInfo;
class TFeldBasis;
class TFillTexture;
class TGPTextures;
class TImgSpeedBtn;
class TLayoutBereich;
class TLayoutSeite;
class TOskCheckPanel;
class TPaintBox;
class TStrukturen;
struct TSheetStores;

// --- Program-wide pieces the frames reach -----------------------------------------------------

// The shared folders of the fill pictures: textures ("Füllmuster") and structures
// ("Strukturen"), each ending with "/". The application installs them at start; without them
// textures and structures can only be chosen, not added.
struct TFillPictureFolders {
    QString Textures;
    QString Structures;
};
void SetFillPictureFolders(std::function<TFillPictureFolders()> source);
TFillPictureFolders FillPictureFolders();

// The fill dialog on a fill, the element that owns it and the stores of the document the fill
// belongs to (its textures and structures are offered and added to); true when the user pressed
// "Übernehmen". Runs TDlgFuellung::Execute unless a test installed its own runner.
using TFillDialogRunner = std::function<bool(TFillInfo& Fill, void* Element, const TSheetStores* Stores)>;
void SetFillDialogRunner(TFillDialogRunner runner);
bool RunFillDialog(TFillInfo& fill, void* element, const TSheetStores* stores);

// --- The document's lists ---------------------------------------------------------------------

// The stores of the document the field lies in; none for a field on no document's sheet.
const TSheetStores* StoresOf(const TFeldBasis& field);
// The lists the pickers of a fill of that document offer and add to; a fill of no document
// knows only the shipped ones (the program's catalogue).
TGPTextures& TexturesFor(const TSheetStores* stores);
TStrukturen& StructuresFor(const TSheetStores* stores);

// The glyph of the fill buttons, 18 by 18: a tipped paint pot.
QImage FillButtonGlyph();

// --- The compact fill frame ------------------------------------------------------------------

class TFraFuellung3 : public QWidget {
    Q_OBJECT
public:
    explicit TFraFuellung3(QWidget* parent = nullptr);
    ~TFraFuellung3() override;

    // Binds the frame to a fill it does not own (a field's live fill; nullptr for none), to the
    // element that owns it and to the stores of its document, which the fill dialog is handed.
    // The check mark follows the fill's visible flag; a change of the mark runs the path of a
    // click (OnChange), so owners bind under their loading flag.
    void LoadFill(TFillInfo* fill, void* element, const TSheetStores* stores);
    // As above for a copy the frame holds until StoreFill, StoreFillInPage or FreeFill.
    void LoadFill(std::unique_ptr<TFillInfo> copy, void* element, const TSheetStores* stores);
    // The area (or page) takes the bound fill over as its fill; the frame keeps referring to it.
    // A fill the frame does not hold is stored as a copy.
    void StoreFill(TLayoutBereich& area);
    void StoreFillInPage(TLayoutSeite& page);
    // Frees a copy the frame holds and unbinds; a fill it does not own is only let go.
    void FreeFill();
    // Enables or disables the frame and its check panel alike.
    void SetEnabled(bool enabled);

    TFillInfo* Fill() const { return m_fill; }
    void* Element() const { return m_element; }

    TOskCheckPanel* CPFuellung = nullptr;
    TPaintBox* PBPreview = nullptr;
    TImgSpeedBtn* BtnFuellung = nullptr;

    // After every change, which is already in the fill.
    TNotifyEvent OnChange;

    // The handlers, also for tests that act as the user would.
    void CPFuellungChecked();
    void BtnFuellungClick();

private:
    void Bind(TFillInfo* fill, void* element, const TSheetStores* stores);
    void DoChange();

    TFillInfo* m_fill = nullptr;
    std::unique_ptr<TFillInfo> m_owned; // the copy, while the frame holds one
    void* m_element = nullptr;
    const TSheetStores* m_stores = nullptr;
};

// --- The plain fill frame --------------------------------------------------------------------

class TFraFuellung : public TFillKindFrame {
    Q_OBJECT
public:
    explicit TFraFuellung(QWidget* parent = nullptr);

    // Binds the frame to the kind (0 none, 1 picture, 2 blend, 3 texture, 4 hatch) and the four
    // candidates, and fills the controls. Without pictures allowed, "Bild:" is hidden and a
    // picture kind shows as "Keine" (the picture fill stays untouched).
    void LoadFill(uint8_t kind, TFillImage* picture, bool allowPicture, TFillHatch* hatch,
        TFillTexture* texture, TFillBlending* blending);
    // Lets go of the candidates (their owner is about to free them); the frame must be bound
    // anew before the next use.
    void Unbind();

    uint8_t Kind() const { return m_kind; }
    bool Bound() const { return m_blending != nullptr; }

    // The handlers, also for tests that act as the user would.
    void KindClick(uint8_t kind);
    void BtnBildClick();

protected:
    TFillParts BoundParts() const override;

private:
    uint8_t m_kind = 0;
    TFillImage* m_picture = nullptr;
    TBildBasis* m_bild = nullptr;
    TFillBlending* m_blending = nullptr;
    TFillTexture* m_texture = nullptr;
    TFillHatch* m_hatch = nullptr;
};
