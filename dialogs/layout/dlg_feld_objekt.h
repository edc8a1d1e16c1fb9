#pragma once
// TDlgFeldObjekt, the property dialog of object fields: how the embedded object fits the field
// and its removal, then border and fill, shadow and position (the shared pages of
// TDlgFeldGrafikObjekt). No program here can serve an embedded object: objects are kept and
// shown as stored, so pasting, creating and editing stay disabled, with a hint saying so. The
// dialog works on its own copy of the object; each change of that copy reaches the field at
// once (painting changes nothing). The caption names the class the object's storage records.

#include "dialogs/layout/dlg_feld_grafik_objekt.h"

#include <QByteArray>

class QLabel;
class QMenu;
class TFeldObjekt;
class TImgButton;

class TDlgFeldObjekt : public TDlgFeldGrafikObjekt {
    Q_OBJECT
public:
    // The dialog on an object field; true when closed with "Übernehmen". A negative tab opens
    // the tab of the last run.
    static bool Execute(TFeldObjekt* field, TPreview* preview, int tabIndex);
    // The single instance, made on first use and used again by every later call.
    static TDlgFeldClass& Class();
    static TDlgFeldObjekt& Instance();

    void LoadControls() override;

    TFeldObjekt* ObjektField() const;
    // The dialog's copy of the object (the container's stream form); empty without one.
    const QByteArray& DialogObject() const { return m_object; }

    // Removes the dialog's object, and so the field's.
    void BtnLoeschenClick();

    QWidget* TSObjektInfos = nullptr;
    TImgButton* BtnZwischenablage = nullptr;
    TImgButton* BtnDatei = nullptr;
    TImgButton* BtnBearbeiten = nullptr;
    TImgButton* BtnLoeschen = nullptr;
    QLabel* LbNurAnzeigen = nullptr;

    enum { TabObjektInfos = 0 };

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    bool ReadStretch() const override;
    void WriteStretch(bool stretch) override;

private:
    TDlgFeldObjekt();
    // After every change of the dialog's object: the field follows, its picture is drawn anew.
    void ObjectChanged();
    void ShowObjectState();

    QByteArray m_object;
};

// The main window's tab submenu for object fields (see FillTabPagesMenu).
void FillFeldObjektTabPagesMenu(QMenu* menu);
