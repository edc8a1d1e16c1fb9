#pragma once
// The graphic-font editor: one frame per character of the table with its picture and the three
// markers that place it on the text line, the blank width and character gap, and saving into
// the user's graphic-fonts folder.

#include "controls/form.h"
#include "dialogs/pictures/graphic_font_editor_core.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

// The filter of the chooser of a character's picture, "Grafik laden ...".
inline const QString GraphicFontPictureFilter = QStringLiteral(
    "Alle (*.tif;*.png;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf)|*.tif;*.zbf;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "Tag Image File Format (*.tif)|*.tif|Portable Network Graphics (*.png)|*.png|"
    "JPEG-Grafikdatei (*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Erweiterte Metadateien (*.emf)|*.emf|Metadateien (*.wmf)|*.wmf");

class QFileDialog;
class QLabel;
class TCustomLabel;
class TDropFilesPanel;
class TFloatInput;
class TGFCharInfo;
class TGraphicFont;
class TImgSpeedBtn;
class TOskScrollBox;
class TDlgGraphicFonts;

class TFraGraphicsFonts : public QWidget {
    Q_OBJECT
public:
    TFraGraphicsFonts(TDlgGraphicFonts* dialog, int slot, QWidget* parent);

    int Slot() const { return m_slot; }
    // Takes a copy of the character's bytes, name and percentages; none clears the frame.
    void LoadFromChar(const TGFCharInfo* info);
    // Loads a picture file: its bytes (".zbf" and ".ico" as PNG), percentages 0, modified.
    bool LoadFromFile(const QString& path);
    // Writes the frame into a slot of a font. Without a picture the slot's character goes to
    // `retired` (freed there when null); a character whose bytes change drops its decoded
    // picture and size.
    void StoreToChar(std::unique_ptr<TGFCharInfo>& slot, std::vector<std::unique_ptr<TGFCharInfo>>* retired);
    void LayoutMarkers();
    // Asks and removes the picture.
    void RemovePicture(bool ask = true);

    bool HasPicture() const { return !m_bytes.isEmpty(); }
    bool IsModified() const { return m_modified; }
    const QByteArray& PictureBytes() const { return m_bytes; }
    const QString& FileName() const { return m_fileName; }
    TCharMarkers& Markers() { return m_markers; }

    TDropFilesPanel* DropFileTarget = nullptr;
    QLabel* LbZeichen = nullptr;
    TImgSpeedBtn* BtnDatei = nullptr;
    TImgSpeedBtn* BtnLoeschen = nullptr;
    QWidget* PBZeichen = nullptr;

private:
    friend class TCharPaintBox;
    void Paint(QPainter& painter);
    void MouseDown(QPoint at);
    void MouseMove(QPoint at, bool leftHeld);
    void BtnDateiClick();
    void FilesDropped();
    void Decode();

    TDlgGraphicFonts* m_dialog;
    int m_slot;
    QByteArray m_bytes;
    QString m_fileName;
    QImage m_picture;
    TCharMarkers m_markers;
    bool m_modified = false;
};

class TDlgGraphicFonts : public TForm {
    Q_OBJECT
public:
    explicit TDlgGraphicFonts(QWidget* parent = nullptr);
    ~TDlgGraphicFonts() override;

    // Shows the font in the dialog (caption, help context, inputs, frames).
    void Load(TGraphicFont* font);
    TFraGraphicsFonts* Frame(int slot) const { return m_frames.at(slot); }
    // Loads the files, sorted, into the frames from `firstSlot` on.
    void AssignFilesFrom(const QStringList& files, int firstSlot);
    bool Saved() const { return m_saved; }
    // The font the save went into: the edited one, or an installed font of the chosen name
    // that the user agreed to replace.
    TGraphicFont* SavedFont() const { return m_savedFont; }
    bool SomethingChanged() const;

    TCustomLabel* Label1 = nullptr;
    TFloatInput* FISpaceSize = nullptr;
    TCustomLabel* Label2 = nullptr;
    TFloatInput* FICharSpace = nullptr;
    TCustomLabel* Label3 = nullptr;
    TOskScrollBox* SCZeichen = nullptr;
    TImgButton* BtnZuordnen = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHelp = nullptr;

private:
    void BtnUebernehmenClick();
    void BtnZuordnenClick();
    void CloseQuery(bool& canClose);
    // The save question; false when cancelled. `target` becomes the font to write into.
    bool AskFontFileName(QString& name, TGraphicFont*& target);
    void ApplyTo(TGraphicFont& target, std::vector<std::unique_ptr<TGFCharInfo>>* retired);

    TGraphicFont* m_font = nullptr;
    TGraphicFont* m_savedFont = nullptr;
    std::vector<TFraGraphicsFonts*> m_frames;
    bool m_changed = false;
    bool m_saved = false;
};

// Edits the font (the caller's; a new font has no name); true when it was saved. `savedFont`
// receives the font written, which for a new font can be an installed one it replaced.
// `window` is not used.
bool ExecuteGraphicFontsDlg(QWidget* window, TGraphicFont* font, TGraphicFont** savedFont = nullptr);

// Called after a font was saved, so that fields drawing it lay out anew; the application
// installs it (resetting every field's layout cache). Characters the save removed are freed
// only after it ran; without it they are kept until the program ends.
void SetGraphicFontsChangedHook(std::function<void()> hook);

// The folder last used by the frames' open dialog (empty at start).
QString& GraphicFontPictureFolder();
