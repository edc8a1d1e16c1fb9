#pragma once
// The picture assignment dialog: a folder's picture files as thumbnails above, the 90 character
// slots of a graphic font below; thumbnails are dragged onto slots, or one is selected and its
// character typed. The font changes only on "Übernehmen".

#include "controls/form.h"
#include "dialogs/pictures/graphic_font_chars_core.h"

#include <QPointer>

#include <vector>

class QFileSystemModel;
class QTimer;
class QTreeView;
class TCustomLabel;
class TGraphicFont;
class TImgSpeedBtn;
class TOskScrollBox;
class TDlgGraphicsFontChars;

// Internal drag formats: a thumbnail of the folder, or the picture of a slot.
inline constexpr const char* GraphicFileFrameMime = "application/x-gruss-atelier-grafikdatei";
inline constexpr const char* GraphicCharFrameMime = "application/x-gruss-atelier-grafikzeichen";

class TFraGraphicFontFile : public QWidget {
    Q_OBJECT
public:
    TFraGraphicFontFile(TDlgGraphicsFontChars* dialog, int index, QWidget* parent);

    int Index() const { return m_index; }
    TGraphicsFontCharsInfo* Entry() const { return m_entry; }
    void Attach(TGraphicsFontCharsInfo* entry);
    QChar AssignedChar() const { return m_char; }
    void SetAssignedChar(QChar ch);
    bool Selected() const { return m_selected; }
    void SetSelected(bool on);
    QColor BorderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TDlgGraphicsFontChars* m_dialog;
    int m_index;
    TGraphicsFontCharsInfo* m_entry = nullptr;
    QChar m_char;
    bool m_selected = false;
    QPoint m_pressAt;
};

class TFraGraphicFontChar : public QWidget {
    Q_OBJECT
public:
    TFraGraphicFontChar(TDlgGraphicsFontChars* dialog, int slot, QWidget* parent);

    int Slot() const { return m_slot; }
    void SetThumbnail(const QImage& thumbnail);
    const QImage& Thumbnail() const { return m_thumbnail; }
    void SetBorderColor(const QColor& color);
    QColor BorderColor() const { return m_border; }

    TImgSpeedBtn* BtnDelete = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TDlgGraphicsFontChars* m_dialog;
    int m_slot;
    QImage m_thumbnail;
    QColor m_border { 128, 128, 128 };
    QPoint m_pressAt;
};

class TDlgGraphicsFontChars : public TForm {
    Q_OBJECT
public:
    // Runs the dialog on the font; true when confirmed, the font's slots then changed.
    static bool Execute(TGraphicFont* font);
    // The one form, made on first use.
    static TDlgGraphicsFontChars* Instance();

    // Selects a folder in the tree; while the form is shown its pictures are listed anew.
    void SelectFolder(const QString& path);
    const QString& CurrentFolder() const { return m_currentFolder; }
    TGraphicsFontCharsInfos& Catalogue() { return m_catalogue; }
    TCharAssignment& Assignment() { return m_assign; }
    int FileFrameCount() const { return int(m_fileFrames.size()); }
    TFraGraphicFontFile* FileFrame(int index) const { return m_fileFrames.at(index); }
    TFraGraphicFontChar* CharFrame(int slot) const { return m_charFrames.at(slot); }
    int SelectedFileFrame() const { return m_selected; }
    void SelectFileFrame(int index);
    // A drop on a slot from a file frame or from another slot; false when nothing changed.
    bool DropOnSlot(int slot, bool fromFile, int index);
    void EmptySlot(int slot);
    bool Changed() const { return m_changed; }
    // Thumbnails still to be loaded by the timer.
    bool LoaderRunning() const;

    TCustomLabel* Label1 = nullptr;
    QTreeView* ShellTreeView1 = nullptr;
    TCustomLabel* Label2 = nullptr;
    TOskScrollBox* SCGraphicFiles = nullptr;
    TOskScrollBox* SCGraphicChars = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* BtnHelp = nullptr;
    QTimer* Timer1 = nullptr;

private:
    TDlgGraphicsFontChars();

    bool Run(TGraphicFont* font);
    void FolderChanged();
    void ScanFolder(unsigned generation);
    void FreeFileFrames(int keep);
    void LayoutFileFrames();
    void LoadVisibleThumbnails();
    void TimerTick();
    void StopLoading();
    void RefreshSlot(int slot);
    void MarkAssignedFiles();
    void SetChanged();
    void KeyPress(QChar& key);
    void CloseQuery(bool& canClose);
    QString TreePath() const;

    QFileSystemModel* m_model = nullptr;
    TGraphicFont* m_font = nullptr;
    TGraphicsFontCharsInfos m_catalogue;
    TCharAssignment m_assign;
    std::vector<TFraGraphicFontChar*> m_charFrames;
    std::vector<TFraGraphicFontFile*> m_fileFrames;
    QWidget* m_filesContent = nullptr;
    QString m_currentFolder;
    int m_selected = -1;
    // Raised by every folder change, scroll and close: queued loading work of an older
    // generation is dropped.
    unsigned m_generation = 0;
    int m_nextThumbnail = 0;
    bool m_changed = false;
};
