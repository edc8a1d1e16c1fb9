#include "controls/file_filters.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilters, StoredPairsBecomeNamesWithBlankSeparatedPatterns)
{
    struct Case {
        const char* Stored;
        QStringList Expected;
    };
    const Case cases[] = {
        // The name's own "; " list would otherwise be read as patterns ending in ';'.
        { "Datenquellen (*.txt; *.csv)|*.txt;*.csv|Textdateien (*.txt)|*.txt",
            { "Datenquellen (*.txt; *.csv) (*.txt *.csv)", "Textdateien (*.txt) (*.txt)" } },
        // "*.*" means every file, also one without a dot.
        { "Alle Dateien (*.*)|*.*", { "Alle Dateien (*.*) (*)" } },
        { "GAT-Backup-Datei|*.GAT", { "GAT-Backup-Datei (*.GAT)" } },
        // A trailing ';' and blanks in the patterns add nothing; no patterns is every file.
        { "Bilder |*.bmp; ;*.png;|Leer|", { "Bilder (*.bmp *.png)", "Leer (*)" } },
        // A name without its patterns is no filter.
        { "Nur ein Name", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogNameFilters(QString::fromUtf8(c.Stored)), c.Expected) << c.Stored;
}

} // namespace
