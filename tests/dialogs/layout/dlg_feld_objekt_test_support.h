#pragma once
// Fields of the line, graphic and object kinds for the dialog tests, and a stored object as
// its container keeps it: a compound storage whose "\001CompObj" names the class, beside a
// presentation to draw.

#include "document/feld_grafik.h"
#include "document/feld_linie.h"
#include "document/feld_objekt.h"
#include "platform/system/compound_file.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/platform/system/compound_file_builder.h"
#include "tests/test_support.h"

namespace dlgtest {

// The "\001CompObj" stream: header, user type, clipboard format, then the program identifier.
inline QByteArray CompObjStream(const QByteArray& userType, const QByteArray& progId)
{
    QByteArray bytes;
    for (const uint32_t v : { 0xFFFE0001u, 0x00000A03u, 0xFFFFFFFFu, 0u, 0u, 0u, 0u })
        cfbtest::Append32(bytes, v);
    const auto name = [&bytes](const QByteArray& text) {
        cfbtest::Append32(bytes, uint32_t(text.size() + 1));
        bytes.append(text);
        bytes.append('\0');
    };
    name(userType);
    cfbtest::Append32(bytes, 0); // no clipboard format
    name(progId);
    cfbtest::Append32(bytes, 0x71B239F4); // the Unicode part follows and is not read
    return bytes;
}

// The container's stream form of an object with the streams.
inline QByteArray ObjectContainer(const std::vector<cfbtest::TStreamSpec>& streams)
{
    const QByteArray storage = cfbtest::BuildCompoundFile(streams).Bytes;
    QByteArray bytes("BDOC");
    cfbtest::Append32(bytes, dvaspectContent);
    cfbtest::Append32(bytes, uint32_t(storage.size()));
    return bytes + storage;
}

// An object of the class "Gruss.Zeichnung.1" drawn red left, blue right.
inline QByteArray FixtureObject(const QByteArray& progId = "Gruss.Zeichnung.1")
{
    return ObjectContainer({
        { QStringLiteral("\001CompObj"), CompObjStream("Gruß-Zeichnung", progId) },
        { QStringLiteral("\002OlePres000"),
            cfbtest::PresentationStream(
                cfMetafilePict, dvaspectContent, 5080, 2540, cfbtest::TwoColourWmf()) },
        { QStringLiteral("CONTENTS"), QByteArray(700, 'x') },
    });
}

template <typename Field> void PlaceField(TDlgFeldTest& test, Field& field, REAL width, REAL height)
{
    field.Width = width;
    field.Height = height;
    field.FitWidth = field.FitHeight = false;
    field.IsNew = false;
    field.Dirty = false;
    field.ResizePending = false;
    field.Recalc();
    field.TreeNode = test.Tree.AddNode(nullptr, &field, nullptr);
}

// A horizontal line of 60 by 10 mm at 20 / 50 mm with its pattern on (rhombi), not new.
inline std::unique_ptr<TFeldLinie> MakeLineField(TDlgFeldTest& test, bool withArea = true)
{
    auto field = std::make_unique<TFeldLinie>(
        withArea ? test.Sheet.Area : nullptr, withArea ? &test.Preview : nullptr, 200, 500);
    field->Muster = true;
    field->MusterType = mtRaute;
    field->Dicke = 60;
    PlaceField(test, *field, 600, 100);
    return field;
}

// A graphic field of 50 by 40 mm at 30 / 30 mm with a bordered metafile, not new.
inline std::unique_ptr<TFeldGrafik> MakeGraphicField(
    TDlgFeldTest& test, bool withArea = true, bool withData = true)
{
    auto field = std::make_unique<TFeldGrafik>(
        withArea ? test.Sheet.Area : nullptr, withArea ? &test.Preview : nullptr, 300, 300);
    if (withData)
        field->SetMetafileData(testsupport::TwoColourEmf());
    field->BorderVisible = true;
    PlaceField(test, *field, 500, 400);
    return field;
}

// An object field of 50 by 25 mm at 30 / 100 mm holding the fixture object, not new.
inline std::unique_ptr<TFeldObjekt> MakeObjectField(
    TDlgFeldTest& test, bool withArea = true, const QByteArray& object = FixtureObject())
{
    auto field = std::make_unique<TFeldObjekt>(
        withArea ? test.Sheet.Area : nullptr, withArea ? &test.Preview : nullptr, 300, 1000);
    field->SetObjectData(object);
    PlaceField(test, *field, 500, 250);
    return field;
}

} // namespace dlgtest
