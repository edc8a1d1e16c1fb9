#pragma once
// The main window's print commands: single and quantity prints, a print on another printer
// from the print button's menu, the printer set-up and the mail-merge print. All of them end
// in TSheetPrinter on one print target per command.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QWidget;
class TFelder;
class TLayoutKarte;
class TPrintTarget;


// The items of the print button's menu: "Drucken auf " + name with the printer's index, for
// every installed printer except the current one, in printer order.
QList<std::pair<QString, int>> PrintTargetItems();

class TPrintCommands {
public:
    TPrintCommands(TLayoutKarte& sheet, TFelder& fields);

    // Kept for the run.
    int PrintCopies = 1;
    bool PrintCollate = false;
    bool QuantityMode = false;

    QWidget* Owner = nullptr;
    // The document's name (empty for a new one); the job title of normal prints.
    std::function<QString()> DocumentName;
    std::function<void()> Repaint;
    // The print button's menu must be built again (the current printer changed).
    std::function<void()> PrinterMenuChanged;
    // The merge print read its source again (another program had changed the file).
    std::function<void()> MergeSourceReread;

    // Seams, set to the program's dialogs and printer; tests replace them. The target is made
    // with the document's name (empty for a new one), which names a PDF file.
    std::function<std::unique_ptr<TPrintTarget>(const QString& documentName)> MakeTarget;
    std::function<bool(bool twoSided, int& copies, bool& collate)> QuantityDialog;
    std::function<bool(bool twoSided, int cardCount, int& mode)> MergeDialog;
    std::function<bool()> PrinterSetupDialog;

    void AcDateiDrucken(); // QuantityMode := false; PrintLayout
    void AcDateiMengenDruck(); // QuantityMode := true; PrintLayout
    void PrintLayout();
    // A print-target item: prints once on that printer and returns to the previous one, also
    // when the print fails.
    void PrintOnPrinter(int printerIndex);
    void AcDruckerEinrichten();
    void AcSDDrucken();

private:
    QString JobTitle() const;
    void RefreshPrinters();

    TLayoutKarte& m_sheet;
    TFelder& m_fields;
};
