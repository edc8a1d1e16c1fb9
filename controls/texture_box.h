#pragma once
// TGPMusterBox: picks a texture of the texture list it was loaded from (the edited document's)
// in a drop-down list with small previews, and adds a new texture from a picture file to that
// list with the button beside it. Files from other folders are copied into TextureFolder first,
// under a free name.

#include "controls/panels.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class TGPTexture;
class TGPTextures;
class TImgButton;
class TMyComboBox;

class TGPMusterBox : public TOskPanel {
    Q_OBJECT
public:
    explicit TGPMusterBox(QWidget* parent = nullptr);

    // The folder into which added texture files go; the owner sets it to the program's texture
    // folder.
    QString TextureFolder;
    // On: the button runs the add-file dialog itself.
    bool AutoLoad = false;

    int BtnWidth() const { return m_btnWidth; }
    void SetBtnWidth(int width);

    // Fills the list from the texture list and selects the first item; added textures go into
    // that list, which must outlive the box or the next load.
    void LoadTextures(TGPTextures& textures);
    // The list loaded last; none before the first load.
    TGPTextures* Textures() const { return m_textures; }
    // Empty without a selection.
    QString GetTextureName() const;
    // The texture list's default texture without a selection.
    TGPTexture* GetTexture() const;
    // Select without OnChange; an unknown name or texture changes nothing.
    void SelectTextureName(const QString& name);
    void SetTexture(TGPTexture* texture);
    // No entry selected (GetTexture then answers the default texture), without OnChange.
    void SelectNone();

    // The add-file dialog; on OK the chosen file is added. False when cancelled or the file could
    // not be added.
    bool ExecuteAddDialog();
    // Adds the picture file as a texture: copied into TextureFolder under a free name unless it
    // lies there already, loaded into the texture list, listed, selected, then OnChange. A file
    // that is no readable picture is reported and leaves nothing behind. False without a
    // TextureFolder or before the first load.
    bool AddTextureFile(const QString& file);
    // The message of the last failed add; empty after a successful one.
    QString AddErrorText() const { return m_addError; }

    TMyComboBox* ComboBox() const { return m_combo; }
    TImgButton* AddButton() const { return m_button; }
    // While ExecuteAddDialog shows it, else null.
    QFileDialog* AddDialog() const { return m_dialog; }

    // The dialog's file types: names as shown, each with its patterns.
    static QStringList AddDialogFilters();

    TNotifyEvent OnChange;
    TNotifyEvent OnBtnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutChildren();
    void ComboClicked();
    void ButtonClicked();
    void SelectIndexQuietly(int index);
    void DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void ShowAddError(const QString& text);

    TMyComboBox* m_combo;
    TImgButton* m_button;
    QFileDialog* m_dialog = nullptr;
    TGPTextures* m_textures = nullptr;
    int m_btnWidth = 75;
    int m_lastIndex = -1;
    QString m_addError;
};
