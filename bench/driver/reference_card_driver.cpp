// The reference card in one process, to be timed whole:
//   bench_reference_card_driver jpeg|pdf OUTPUT [PHOTO_FOLDER]
// Builds the card (photos from the folder, written there first when missing) and writes its
// outside as a JPEG at 300 dpi, quality 90 (painted in bands and encoded line by line, as the
// program exports), or as a PDF through the printer object.

#include "bench/common/reference_card.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("jpeg") && args[1] != QLatin1String("pdf"))) {
        std::fprintf(stderr, "Aufruf: %s jpeg|pdf AUSGABE [FOTOORDNER]\n", argv[0]);
        return 2;
    }
    QTemporaryDir temp;
    const QString folder = args.size() > 3 ? args[3] : temp.path();
    if (!QFile::exists(folder + QStringLiteral("/foto1.png"))
        || !QFile::exists(folder + QStringLiteral("/foto2.png")))
        refcard::WritePhotos(folder);

    QElapsedTimer timer;
    timer.start();
    if (args[1] == QLatin1String("pdf"))
        refcard::UseSystemPrinters();
    refcard::TReferenceCard card(folder);
    const qint64 built = timer.elapsed();
    if (args[1] == QLatin1String("pdf")) {
        refcard::PrintToPdf(card, args[2]);
    } else {
        if (!card.WriteOutsideJpeg(300, 90, args[2])) {
            std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", qPrintable(args[2]));
            return 1;
        }
    }
    std::fprintf(stderr, "built %lld ms, written %lld ms\n", built, timer.elapsed() - built);
    return 0;
}
