#pragma once
// The dialog that opens a layout: the toolkit's own file dialog (not the desktop's), with the
// preview stored in the selected layout shown beside the list.

#include <QFileDialog>

class QLabel;
struct TFileChoice;

class TOpenLayoutDialog : public QFileDialog {
public:
    TOpenLayoutDialog(QWidget* parent, const TFileChoice& choice);

    // Shows the stored preview of the file, or nothing when it holds none.
    void ShowPreviewOf(const QString& fileName);
    bool HasPreview() const;
    QLabel* PreviewLabel() const { return m_preview; }

private:
    QLabel* m_preview;
};

// The chosen file, or an empty text when cancelled.
QString ExecuteOpenLayoutDialog(QWidget* parent, const TFileChoice& choice);
