// The text import wizard on a wide file: 20,000 columns in 500 lines, from reading the file to
// the preview of the delimited columns.

#include "controls/image_buttons.h"
#include "dialogs/printing/text_import_dlg.h"
#include "printing/seriendruck_info.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

constexpr int WideColumns = 20'000;
constexpr int WideLines = 500;

// Lines of different lengths, so that the wizard proposes columns split at ";".
QString MakeWideFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("breit.csv");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int row = 0; row < WideLines; ++row) {
        QByteArray line;
        for (int column = 0; column < WideColumns; ++column) {
            if (column > 0)
                line += ';';
            line += "r" + QByteArray::number(row) + "c" + QByteArray::number(column);
        }
        file.write(line + "\r\n");
    }
    return path;
}

void BM_WideCsvToPreview(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = MakeWideFile(dir);
    TSeriendruckInfo info;
    for (auto _ : state) {
        TFrmTextImport form(nullptr, info);
        if (!form.LoadFile(path)) {
            state.SkipWithError("the file was not read");
            return;
        }
        form.show();
        form.BtnWeiter->click();
        QApplication::processEvents();
        if (form.CurrentPage() != TFrmTextImport::pgTrennzeichen || form.SGTrenner->rowCount() != WideLines - 1
            || form.SGTrenner->columnCount() == 0) {
            state.SkipWithError("the preview was not filled");
            return;
        }
        benchmark::DoNotOptimize(form.SGTrenner->columnCount());
    }
}
BENCHMARK(BM_WideCsvToPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
