#pragma once
// Shared pieces of the scanner tests: the interface on SANE's test backend, the events of one
// acquisition, and a device's choices.

#include "pictures/scanner.h"
#include "platform/system/sane_scanner.h"
#include "tests/platform/system/sane_test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace scannertest {

// Runs the event loop until the acquisition has reported; the limit only keeps a broken scan
// from holding the tests, many times what a scan of the test device takes.
inline void WaitFor(const bool& reported)
{
    QElapsedTimer timer;
    timer.start();
    while (!reported && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Makes the interface on the private test configuration, or says why it cannot. Without an
// options step unless a test sets one.
inline std::unique_ptr<TTwain32> TestScanner(QString* skipReason)
{
    auto scanner = std::make_unique<TTwain32>(QStringLiteral("Gruss-Atelier"));
    scanner->OnScanOptions = nullptr;
    if (!scanner->IsAvailable() || scanner->GetSources().isEmpty()) {
        *skipReason = testsupport::kNoSaneTestBackend;
        return nullptr;
    }
    return scanner;
}

// The outcome of one acquisition, collected from the scanner's events.
struct TAcquisition {
    int Done = 0;
    int Closed = 0;
    QString Error;
    QList<int> Progress;
    bool Reported = false;

    void Attach(TTwain32& scanner)
    {
        scanner.OnTransferDone = [this] { ++Done, Reported = true; };
        scanner.OnCloseRequest = [this] { ++Closed, Reported = true; };
        scanner.OnTransferError = [this](const ETwainError& e) { Error = e.Message(), Reported = true; };
        scanner.OnProgress = [this](int percent) { Progress.append(percent); };
    }
};

// Slow enough that a scan takes a good part of a second.
inline const QByteArray kSlowScan = "read-delay true\nread-delay-duration 80000\n";

// A device with a resolution range 1-1200 (at 72), grey and colour (colour chosen) and a
// scan area.
inline TSaneScanChoices ColourDeviceChoices(const QRectF& maxArea, const QRectF& area)
{
    TSaneScanChoices choices;
    choices.HasResolution = true;
    choices.ResolutionMin = 1;
    choices.ResolutionMax = 1200;
    choices.Resolution = 72;
    choices.Modes = { "Gray", "Color" };
    choices.Mode = "Color";
    choices.HasArea = true;
    choices.MaxArea = maxArea;
    choices.Area = area;
    return choices;
}

} // namespace scannertest
