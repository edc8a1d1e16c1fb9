#pragma once
// What the tests of the font and sheet dialogs share: a family list of their own (a bold-only
// family, a monospace one, a symbol one beside the pinned real faces), a fake printer list,
// and a program sheet for the code that reaches the sheet through the program.

#include "base/font_services.h"
#include "base/gp_font_info.h"
#include "dialogs/layout/dlg_schriften.h"
#include "document/layout_karte.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/controls/controls_test_fixture.h"

#include <QMap>

namespace dialogstest {

inline const QString BoldOnly = QStringLiteral("Nur Fett Grotesk");
inline const QString Mono = QStringLiteral("Liberation Mono");
inline const QString SymbolFace = QStringLiteral("Zeichen Symbole");

struct TFakeFamily {
    uint8_t Class;
    std::array<bool, 4> Styles; // regular, bold, italic, bold italic
};

inline const QMap<QString, TFakeFamily>& FakeFamilies()
{
    static const QMap<QString, TFakeFamily> families = {
        { QStringLiteral("Arial"), { fcSwiss, { true, true, true, true } } },
        { QStringLiteral("Liberation Serif"), { fcRoman, { true, true, true, true } } },
        { Mono, { fcModern, { true, true, true, true } } },
        { QStringLiteral("DejaVu Sans Mono"), { fcModern, { true, true, true, true } } },
        { BoldOnly, { fcSwiss, { false, true, false, false } } },
        { SymbolFace, { fcSymbol, { true, false, false, false } } },
    };
    return families;
}

inline void InstallFakeFamilies()
{
    SetFontClassListSource([] {
        TFontClassList list;
        for (auto it = FakeFamilies().begin(); it != FakeFamilies().end(); ++it)
            list.append({ it.key(), it.value().Class });
        return list;
    });
    SetFontFactsReader([](const QString& name) {
        TFontFamilyFacts facts;
        const auto it = FakeFamilies().constFind(name);
        if (it == FakeFamilies().constEnd())
            return facts;
        facts.Styles = it.value().Styles;
        facts.FamilyClass = it.value().Class == fcSymbol ? 0 : it.value().Class;
        facts.Symbol = it.value().Class == fcSymbol;
        return facts;
    });
}

inline void RemoveFakeFamilies()
{
    SetFontClassListSource({});
    SetFontFactsReader({});
}

inline void InstallFakePrinters()
{
    TFakePrinter laser;
    laser.Name = QStringLiteral("Laser 600");
    TFakePrinter pdf;
    pdf.Name = QStringLiteral("PDF-Datei");
    pdf.WritesPdf = true;
    UseFakePrinters({ laser, pdf });
}

class TDialogsTest : public controlstest::TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        InstallFakeFamilies();
        InstallFakePrinters();
        Sheet = std::make_unique<TLayoutKarte>();
        SetLayoutKarte(Sheet.get());
    }
    void TearDown() override
    {
        TDlgSchriften::FreeInstance();
        SetLayoutKarte(nullptr);
        Sheet.reset();
        RemoveFakeFamilies();
        TControlsTest::TearDown();
    }

    std::unique_ptr<TLayoutKarte> Sheet;
};

} // namespace dialogstest
