// Writes the seed corpora of the fuzz targets: records and files made by the program's own
// writers and the tests' hand-built fixtures, in the input form each target expects.
//   fuzz_make_seeds <folder>   (writes <folder>/<target>/<name>)
#include "services/layout_file.h"
#include "base/archive.h"
#include "base/picture_records.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/feld_basis.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_linie.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/schrift_info.h"
#include "document/selection.h"
#include "document/text_info.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/textures.h"
#include "fuzz/fuzz_document_start.h"
#include "pictures/mem_bilder.h"
#include "pictures/png_codec.h"
#include "pictures/zbf_format.h"
#include "platform/filer/filer.h"
#include "platform/system/registry_store.h"
#include "printing/seriendruck_info.h"
#include "printing/text_data_source.h"
#include "tests/platform/system/compound_file_builder.h"
#include "tests/script_samples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

QString OutRoot;

void Seed(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir(OutRoot).mkpath(target);
    QFile file(OutRoot + "/" + target + "/" + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray Written(const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    {
        TWriter writer(&stream);
        write(writer);
    }
    return bytes;
}

QByteArray Prefixed(std::initializer_list<uint8_t> head, const QByteArray& bytes)
{
    QByteArray out;
    for (uint8_t b : head)
        out.append(char(b));
    return out + bytes;
}

QImage Picture(QImage::Format format, int w = 7, int h = 5)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 50, (x + y) * 20, 255 - x * 30));
    return image.convertToFormat(format);
}

void Pictures()
{
    const QImage::Format formats[] = { QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Indexed8,
        QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_RGB888 };
    int i = 0;
    for (QImage::Format format : formats) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Picture(format).save(&buffer, "PNG");
        Seed("png_codec", QString("qt_%1.png").arg(i), png);
        TPNGImage own;
        own.LoadFromBytes(png);
        Seed("png_codec", QString("own_%1.png").arg(i), own.SaveToBytes());
        if (i < 3) {
            TZBFImage zbf;
            zbf.SetBitmap(Picture(format, 9, 4));
            zbf.SetNotice(QStringLiteral("Grüße %1").arg(i));
            zbf.SetVersion(quint8(i % 3));
            Seed("zbf_format", QString("v%1.zbf").arg(i % 3), zbf.SaveToBytes());
        }
        ++i;
    }
    for (int kind = 0; kind <= 4; ++kind)
        Seed("picture_records", QString("kind_%1").arg(kind), Written([&](TWriter& w) {
            WritePointFArray(w, { { 1.5f, 2 }, { -3, 4.25f } });
            WriteGPColorArray(w, { 0xFF102030u, 0x80FFFFFFu });
            WriteGPBitmap(w, Picture(QImage::Format_ARGB32), kind, 80);
        }));
}

// A placeable WMF of several kilobytes: brushes and pens made, chosen and deleted, and
// hundreds of rectangles and ellipses over the whole box, so that mutations reach the records
// deep in a file of the size the program meets.
QByteArray ManyRecordsWmf()
{
    QByteArray records;
    auto u16 = [&records](uint16_t v) { cfbtest::Append16(records, v); };
    auto record = [&](uint16_t function, std::initializer_list<uint16_t> params) {
        cfbtest::Append32(records, uint32_t(3 + params.size()));
        u16(function);
        for (uint16_t v : params)
            u16(v);
    };
    record(0x020B, { 0, 0 }); // SETWINDOWORG
    record(0x020C, { 1000, 1000 }); // SETWINDOWEXT
    for (int i = 0; i < 300; ++i) {
        const uint16_t colour = uint16_t(i * 40);
        record(0x02FC, { uint16_t(i % 3 == 2 ? 2 : 0), colour, uint16_t(i & 0xFF), uint16_t(i % 6) }); // CREATEBRUSHINDIRECT
        record(0x012D, { 0 }); // SELECTOBJECT
        if (i % 2)
            record(0x0418, { uint16_t(1000 - i), uint16_t(1000 - i), uint16_t(i), uint16_t(i) }); // ELLIPSE
        else
            record(0x041B, { 1000, 1000, 0, 0 }); // RECTANGLE
        record(0x01F0, { 0 }); // DELETEOBJECT
    }
    record(0x0000, {}); // EOF
    QByteArray wmf;
    auto h16 = [&wmf](uint16_t v) { cfbtest::Append16(wmf, v); };
    cfbtest::Append32(wmf, 0x9AC6CDD7);
    for (uint16_t v : { 0, 0, 0, 1000, 1000, 1440 })
        h16(v);
    cfbtest::Append32(wmf, 0);
    uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= uint16_t(uint8_t(wmf[i]) | uint8_t(wmf[i + 1]) << 8);
    h16(checksum);
    h16(1);
    h16(9);
    h16(0x300);
    cfbtest::Append32(wmf, uint32_t((18 + records.size()) / 2));
    h16(1);
    cfbtest::Append32(wmf, 7);
    h16(0);
    return wmf + records;
}

// An EMF of several kilobytes: brushes and pens, rectangles, ellipses and polylines over the
// whole frame.
QByteArray ManyRecordsEmf()
{
    QByteArray emf;
    auto u32 = [&emf](uint32_t v) { cfbtest::Append32(emf, v); };
    u32(1);
    u32(108); // EMR_HEADER
    for (uint32_t v : { 0u, 0u, 999u, 999u, 0u, 0u, 26458u, 26458u })
        u32(v);
    for (uint32_t v : { 0x464D4520u, 0x10000u, 0u, 0u, 3u, 0u, 0u, 0u, 1024u, 768u, 270u, 203u, 0u, 0u, 0u })
        u32(v);
    while (emf.size() < 108)
        emf.append('\0');
    uint32_t records = 1;
    for (uint32_t i = 0; i < 200; ++i) {
        for (uint32_t v : { 39u, 24u, 1u, i % 3 == 2 ? 2u : 0u, i * 0x010305u, i % 6 }) // CREATEBRUSHINDIRECT
            u32(v);
        for (uint32_t v : { 38u, 28u, 2u, i % 5, 1 + i % 7, 0u, i * 0x030201u }) // CREATEPEN
            u32(v);
        for (uint32_t v : { 37u, 12u, 1u, 37u, 12u, 2u }) // SELECTOBJECT twice
            u32(v);
        if (i % 3 == 0)
            for (uint32_t v : { 43u, 24u, 0u, 0u, 999u, 999u }) // RECTANGLE
                u32(v);
        else if (i % 3 == 1)
            for (uint32_t v : { 42u, 24u, i, i, 999 - i, 999 - i }) // ELLIPSE
                u32(v);
        else
            for (uint32_t v : { 4u, 52u, 0u, 0u, 999u, 999u, 3u, i, 0u, 999u, i, 0u, 999u }) // POLYLINE
                u32(v);
        for (uint32_t v : { 40u, 12u, 1u, 40u, 12u, 2u }) // DELETEOBJECT twice
            u32(v);
        records += 7;
    }
    for (uint32_t v : { 14u, 20u, 0u, 16u, 20u }) // EOF
        u32(v);
    ++records;
    const uint32_t total = uint32_t(emf.size());
    for (int b = 0; b < 4; ++b) {
        emf[48 + b] = char((total >> (8 * b)) & 0xFF);
        emf[52 + b] = char((records >> (8 * b)) & 0xFF);
    }
    return emf;
}

void Metafiles()
{
    Seed("metafile", "two_colours.wmf", cfbtest::TwoColourWmf());
    Seed("metafile", "many_records.wmf", ManyRecordsWmf());
    Seed("metafile", "many_records.emf", ManyRecordsEmf());
    // A little EMF: header, a filled rectangle, end of file.
    QByteArray emf;
    auto u32 = [&emf](uint32_t v) { cfbtest::Append32(emf, v); };
    u32(1);
    u32(108); // EMR_HEADER
    for (uint32_t v : { 0u, 0u, 99u, 49u, 0u, 0u, 2645u, 1322u })
        u32(v);
    u32(0x464D4520);
    u32(0x10000);
    u32(0);
    u32(3);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(1024);
    u32(768);
    u32(320);
    u32(240);
    u32(0);
    u32(0);
    u32(0);
    while (emf.size() < 108)
        emf.append('\0');
    u32(39);
    u32(24);
    u32(0);
    u32(0x000000FF);
    u32(0); // EMR_CREATEBRUSHINDIRECT
    u32(37);
    u32(12);
    u32(1); // EMR_SELECTOBJECT
    u32(43);
    u32(24);
    u32(10);
    u32(10);
    u32(80);
    u32(40); // EMR_RECTANGLE
    u32(14);
    u32(20);
    u32(0);
    u32(16);
    u32(20); // EMR_EOF
    const qsizetype total = emf.size();
    for (int b = 0; b < 4; ++b)
        emf[48 + b] = char((total >> (8 * b)) & 0xFF);
    emf[52] = 5; // records
    Seed("metafile", "rectangle.emf", emf);

    const auto file = cfbtest::BuildCompoundFile(
        { { QStringLiteral("\002OlePres000"),
              cfbtest::PresentationStream(3, 1, 200, 100, cfbtest::TwoColourWmf()) },
            { QStringLiteral("Inhalt"), QByteArray(5000, 'x') }, { QStringLiteral("leer"), {} } });
    Seed("compound_file", "presentation.cfb", file.Bytes);
    Seed("compound_file", "small.cfb", cfbtest::BuildCompoundFile({ { QStringLiteral("A"), "abc" } }).Bytes);
}

// Real fonts' tables (the faces the set-up installs, of several scripts and styles): each kerning
// table small enough for a seed, and the metrics tables as the target reads them, four quarters
// of one length (head, hhea, OS/2 and post, each padded to the longest).
void Fonts()
{
    for (const char* path : { "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
             "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
             "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
             "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
             "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf" }) {
        const QRawFont font(QString::fromLatin1(path), 12);
        if (!font.isValid())
            continue;
        const QString base = QFileInfo(QString::fromLatin1(path)).baseName();
        for (const char* table : { "kern", "GPOS" }) {
            const QByteArray bytes = font.fontTable(table);
            if (!bytes.isEmpty() && bytes.size() < 64 * 1024)
                Seed("font_tables", base + "_" + table, bytes);
        }
        QByteArray quarters[] = { font.fontTable("head"), font.fontTable("hhea"), font.fontTable("OS/2"),
            font.fontTable("post").left(32) };
        qsizetype longest = 0;
        for (const QByteArray& q : quarters)
            longest = std::max(longest, q.size());
        QByteArray metrics;
        for (QByteArray& q : quarters)
            metrics += q.leftJustified(longest, '\0', true);
        Seed("font_tables", base + "_metrics", metrics);
    }
}

// Every script's sample strings (tests/script_samples.h) and the strings no script owns, as the
// text target reads them: a byte that picks layout and effect, then UTF-16 units. A few dozen
// characters to a seed, so that each stays quick, and the layouts taken in turn.
void ScriptTexts()
{
    constexpr qsizetype kUnitsPerSeed = 24;
    std::map<QString, QStringList> byKind; // the samples of each case, in the order of the scripts
    const QString cases[] = { QStringLiteral("letters"), QStringLiteral("combining"), QStringLiteral("joining") };
    for (const TScriptSample& sample : ScriptSamples())
        byKind[cases[int(sample.Case)]] << sample.Text;
    for (const auto& [name, text] : OddTextSamples())
        byKind[QStringLiteral("odd")] << text;
    int written = 0;
    for (const auto& [kind, samples] : byKind) {
        QString text;
        const auto flush = [&] {
            const quint8 choice = quint8(written % 6) | (written % 4 == 3 ? 0x40 : 0);
            QByteArray bytes(1, char(choice));
            for (const QChar unit : std::as_const(text))
                bytes += char(unit.unicode() & 0xFF), bytes += char(unit.unicode() >> 8);
            Seed("text_strings", QStringLiteral("scripts_%1_%2").arg(kind).arg(written, 2, 10, QChar(u'0')), bytes);
            ++written;
            text.clear();
        };
        for (const QString& sample : samples) {
            if (!text.isEmpty() && text.size() + 1 + sample.size() > kUnitsPerSeed)
                flush();
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + sample;
        }
        if (!text.isEmpty())
            flush();
    }
}

void Texts()
{
    const char* rtfs[] = {
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\colortbl;\red255\green0\blue0;}\f0\fs24 Hallo {\b fett} {\i kursiv} {\ul unter}\par\qc Mitte\cf1 rot\par\qr\f1 a\'e4\u8364?\par})",
        R"({\rtf1\ansi{\fonttbl{\f0\froman Times New Roman;}}\f0\fs48\super hoch\nosupersub\sub tief\nosupersub\tab Tab\line Zeile\par\pard\li720\fi-360 Einzug mit langem Text, der umbrochen werden muss\par})",
        R"({\rtf1{\*\unknown ignore}{\pict\pngblip 0011}\'fc\'df{\field{\*\fldinst HYPERLINK}{\fldrslt Text}}\strike durch\strike0\par})",
    };
    int i = 0;
    for (const char* rtf : rtfs) {
        Seed("rtf_reader", QString("doc_%1.rtf").arg(i), Prefixed({ 0x40, 0x01 }, rtf));
        Seed("rtf_reader", QString("narrow_%1.rtf").arg(i), Prefixed({ 0x08, 0x00 }, rtf));
        ++i;
    }

    Seed("settings_files", "options.ini",
        "[Optionen]\r\nZoom=100\r\nLetzteDatei=C:\\Karten\\Geburtstag.gdw\r\n[Drucker]\r\nRand=-5\r\nName="
        "Gr\xfc\xdf"
        "e\r\n");
    Seed("settings_files", "utf8.ini",
        "\xef\xbb\xbf[Abschnitt]\nSchl\xc3\xbcssel=W\xc3\xa4rt\n\n[Leer]\n=ohne\nkein Gleich\n");
    QTemporaryDir dir;
    {
        TRegistryStore store(dir.path() + "/Registry.json");
        TRegistry reg(store);
        reg.OpenKey("Software\\A\\Einstellungen", true);
        reg.WriteInteger("Zahl", 42);
        reg.WriteString("Text", QStringLiteral("Grüße"));
        reg.WriteBool("Schalter", true);
        reg.WriteFloat("Maß", 2.5);
        reg.WriteBinaryData("Bytes", QByteArray("\x00\x01\xff", 3));
        reg.CloseKey();
        store.Save();
    }
    QFile json(dir.path() + "/Registry.json");
    if (json.open(QIODevice::ReadOnly))
        Seed("settings_files", "registry.json", json.readAll());
}

void Records()
{
    for (int variant = 0; variant < 3; ++variant) {
        TFillInfo fill(true, 0);
        TLineInfo line(uint8_t(variant), 0xFF204060, 0xFFFFFFFF, 1.5f + variant);
        Seed("fills_records", QString("fill_%1").arg(variant),
            Prefixed({ uint8_t(LayoutMinorVersion | (variant == 1 ? 0x80 : 0)) }, Written([&](TWriter& w) {
                if (variant == 1) {
                    GPTextures().WriteTable(w);
                    Strukturen().WriteTable(w);
                }
                fill.WriteToWriter(w);
                line.WriteToWriter(w);
            })));
    }
    TTextInfo text;
    TSchriftInfo effects;
    Seed("text_effects_records", "own", Prefixed({ uint8_t(LayoutMinorVersion) }, Written([&](TWriter& w) {
        text.WriteToWriter(w);
        effects.WriteToWriter(w);
    })));
    Seed("picture_pool", "empty_pool", Prefixed({ uint8_t(LayoutMinorVersion) }, Written([&](TWriter& w) {
        MemBilder().WriteToWriter(w);
    })));
}

class TSeedFeld : public TFeldBasis {
public:
    TSeedFeld()
        : TFeldBasis(nullptr, nullptr, 120, 340)
    {
        CanRotate = true;
        Width = 500;
        Height = 250;
    }
};

void Fields()
{
    StartDocumentFuzzing();
    TDocument document;
    document.MakeCurrent();
    TLayoutKarte& sheet = document.Sheet();
    sheet.SetCardType(4);
    TLayoutBereich* area = sheet.GetBereich(0, 0);
    {
        TSeedFeld field;
        field.SetAngle(30);
        Seed("field_record", "rotated", Prefixed({ 4, uint8_t(LayoutMinorVersion) }, Written([&](TWriter& w) {
            field.WriteToWriter(w);
        })));
    }
    TFelder& fields = document.Fields();
    TSelection selection(fields, document.Undo());
    auto add = [&](std::unique_ptr<TFeldBasis> field) {
        field->IsNew = false;
        field->Width = 400;
        field->Height = 200;
        field->Recalc();
        TFeldBasis* raw = field.get();
        fields.Add(std::move(field));
        selection.SelectField(raw, false);
    };
    add(std::make_unique<TFeldFlaeche>(area, nullptr, 100, 100));
    add(std::make_unique<TFeldLinie>(area, nullptr, 300, 500));
    add(std::make_unique<TFeldText>(area, nullptr, 200, 800));
    // The clipboard block as the copy writes it.
    const QByteArray block = Written([&](TWriter& w) {
        for (TFeldBasis* field : selection.Selection) {
            w.WriteBoolean(true);
            field->WriteToWriter(w);
        }
        w.WriteBoolean(false);
    });
    Seed("field_clipboard", "three_fields", Prefixed({ 4 }, block));
    Seed("field_clipboard", "three_fields_alt", Prefixed({ 0x84 }, block));
    Seed("field_list", "three_fields",
        Prefixed({ 4, uint8_t(LayoutMinorVersion) }, Written([&](TWriter& w) { fields.WriteToWriter(w); })));
    Seed("layout_sheet", "card",
        Prefixed({ uint8_t(LayoutMinorVersion) }, Written([&](TWriter& w) { sheet.WriteToWriter(w); })));
    // A whole layout file with a pooled picture.
    add(std::make_unique<TFeldBild>(area, nullptr, REAL(500), REAL(300), Picture(QImage::Format_RGB32, 24, 16)));
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteLayout(document, out);
        Seed("layout_file", "three_fields_and_picture", out.data());
    }
    selection.DeselectAll();
    fields.Clear();
}

void MailMerge()
{
    TSeriendruckInfo info;
    info.SourceKind = skTextFile;
    info.SourceFile = QStringLiteral("C:\\Daten\\Adressen.txt");
    info.Conditions[0] = { 1, fcGleich, QStringLiteral("Berlin"), fvUnd };
    info.Conditions[1] = { 0, fcIstNichtLeer, QString(), fvOder };
    info.SortKeys[0] = { 0, true };
    info.RecipientText = QStringLiteral("«Name»\r\n«Ort»");
    const QByteArray delimited = Written([&](TWriter& w) { info.WriteToWriter(w); });
    info.Delimited = 0;
    info.SetColumnLayoutCount(2);
    info.ColumnStarts = { 0, 10 };
    info.ColumnWidths = { 10, 12 };
    const QByteArray fixed = Written([&](TWriter& w) { info.WriteToWriter(w); });
    auto input = [](uint8_t flags, std::initializer_list<uint8_t> edits, const QByteArray& block,
                     const QByteArray& text) -> QByteArray {
        QByteArray bytes;
        bytes.append(char(flags));
        bytes.append(char(edits.size() / 3));
        for (uint8_t e : edits)
            bytes.append(char(e));
        bytes.append(char(block.size() & 0xFF));
        bytes.append(char(block.size() >> 8));
        return bytes + block + text;
    };
    const QByteArray tabs
        = "Name\tOrt\tAlter\r\nM\xfcller\tBerlin\t42\r\nSchmidt\tK\xf6ln\t7\r\n\"Zitat\tmit\"\tBerlin\t\r\n";
    const QByteArray utf8 = "\xef\xbb\xbfName;Ort\nJ\xc3\xbcrgen;M\xc3\xbcnchen\n;\n";
    const QByteArray columns = "Anna      Hamburg     \r\nBen       Berlin\r\n";
    Seed("mail_merge", "tabs", input(0, { 0, 1, 1, 9, 0, 2, 8, 1, 3 }, delimited, tabs));
    Seed("mail_merge", "tabs_own_file", input(6, { 1, 0, 0, 4, 1, 0, 3, 0, 0 }, delimited, tabs));
    Seed("mail_merge", "tab_rows", input(8, { 2, 1, 0, 5, 0, 7, 6, 1, 0 }, delimited, tabs));
    Seed("mail_merge", "utf8", input(0, {}, delimited, utf8));
    Seed("mail_merge", "fixed_width", input(1, { 7, 1, 0 }, fixed, columns));
}

void Archives()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Karten/Alt");
    const QStringList names { "Karten/Geburtstag.gdw", "Karten/Alt/Grüße.txt", "leer.dat" };
    const QList<QByteArray> contents { QByteArray(3000, 'k') + "Ende", "Viele Grüße\r\n", {} };
    QStringList files;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QFile file(dir.path() + "/" + names[i]);
        file.open(QIODevice::WriteOnly);
        file.write(contents[i]);
        file.close();
        files.append(dir.path() + "/" + names[i]);
    }
    const QString archiveName = dir.path() + "/Sicherung.KVX";
    {
        TVaroCompress archive;
        archive.SetCompressedFile(archiveName);
        archive.SetFilesToProcess(files);
        archive.Compress(false);
    }
    QFile archiveFile(archiveName);
    archiveFile.open(QIODevice::ReadOnly);
    const QByteArray plain = archiveFile.readAll();
    archiveFile.close();
    for (uint8_t flags : { 0, 1, 2, 7, 0x41 })
        Seed("archive", QString("plain_%1").arg(flags), Prefixed({ flags, 0 }, plain));

    // A set of volumes: the first one holds the table, the others what does not fit.
    QDir(dir.path()).mkpath("Volumes");
    try {
        TVaroCompress archive;
        archive.OnNewDisk = [](TVaroCompress&, int, QString&, bool) {};
        archive.SetCompressedFile(archiveName);
        archive.SplitToVolumes(dir.path() + "/Volumes", "Sicherung.KVX");
    } catch (const Exception& e) {
        std::fprintf(stderr, "volumes: %s\n", qPrintable(e.Message()));
    }
    QStringList volumeFiles = QDir(dir.path() + "/Volumes").entryList(QDir::Files, QDir::Name);
    QByteArray firstVolume;
    QByteArray others;
    int extra = 0;
    for (const QString& name : volumeFiles) {
        QFile f(dir.path() + "/Volumes/" + name);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        if (name.endsWith(".KVX")) {
            firstVolume = bytes;
        } else if (extra < 3 && bytes.size() < 65536) {
            others.append(char(bytes.size() & 0xFF));
            others.append(char(bytes.size() >> 8));
            others.append(bytes);
            ++extra;
        }
    }
    if (!firstVolume.isEmpty())
        Seed("archive", "volumes", Prefixed({ 1, uint8_t(extra) }, others + firstVolume));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    OutRoot = QString::fromLocal8Bit(argv[1]);
    StartDocumentFuzzing();
    Pictures();
    Metafiles();
    Fonts();
    ScriptTexts();
    Texts();
    Records();
    Fields();
    MailMerge();
    Archives();
    return 0;
}
