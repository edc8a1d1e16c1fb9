#pragma once
// TOskSaveDialog: the file dialog for saving a picture, with a group "JPEG-Datei:" next to the
// standard controls whose slider sets the JPEG quality. The group is enabled only while the
// selected file type's mask is exactly "*.jpg".

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;
class QLabel;
class QSlider;
class QWidget;
class TOskGroupBox;

class TOskSaveDialog : public QObject {
public:
    explicit TOskSaveDialog(QWidget* parent = nullptr);
    ~TOskSaveDialog() override;

    // "Name|Mask|Name|Mask..." as the program writes its filters.
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter);
    // 1-based, as in the filter string.
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString& folder) { m_initialDir = folder; }

    // Shows the dialog modally; true when the user chose a file.
    bool Execute();

    void SetTrackPosition(int position);
    int Quality() const;
    TOskGroupBox* JpegGroup() const { return m_group; }
    QString ValueText() const;
    // The dialog while it is shown, else null.
    QFileDialog* Dialog() const { return m_dialog; }

    // The mask of the filter entry with the 1-based index; empty when there is none.
    static QString FilterMask(const QString& filter, int index);

private:
    void FileTypeChanged(int index);

    QString m_filter;
    int m_filterIndex = 1;
    QString m_title;
    QString m_fileName;
    QString m_initialDir;
    QWidget* m_panel;
    TOskGroupBox* m_group;
    QSlider* m_trackBar;
    QLabel* m_valueLabel;
    QFileDialog* m_dialog = nullptr;
};
