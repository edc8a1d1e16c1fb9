#pragma once
// Reader of the rich text that the program's rich edit writes: fonts, colours, character
// formats, paragraph formats with tab stops and list bullets. It knows a fixed set of control
// words and ignores the rest. The text comes from layout files, templates and the clipboard, so
// the reader is bounded (nesting depth, text, tables) and never fails: malformed input gives
// whatever it could read.

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <cstdint>

// Character flags of a run.
enum TRtfCharFlag : uint8_t {
    rcfBold = 1,
    rcfItalic = 2,
    rcfUnderline = 4,
    rcfDottedUnderline = 8,
    rcfStrike = 16,
    rcfSuperscript = 32,
    rcfSubscript = 64
};

struct TRtfRun {
    int FontNumber = 0;
    double Size = 12; // points
    int Color = 0; // index into the colour table
    int Highlight = 0; // index into the colour table; 0 no highlight
    uint8_t Flags = 0;
    QString Text; // "\t" for a tab, "\n" for a line break
};

enum TRtfTabKind : uint8_t { rtkLeft = 0, rtkCentre = 1, rtkRight = 2, rtkDecimal = 3 };
enum TRtfTabLeader : uint8_t { rtlNone = 0, rtlDots, rtlHyphens, rtlUnderline, rtlThickLine, rtlEquals };

struct TRtfTabStop {
    int Position = 0; // twips from the left edge of the text
    uint8_t Kind = rtkLeft;
    uint8_t Leader = rtlNone;
};

enum TRtfAlignment : uint8_t { raLeft = 0, raRight = 1, raCentre = 2, raJustified = 3 };

struct TRtfParagraph {
    uint8_t Alignment = raLeft;
    int FirstIndent = 0; // twips
    int LeftIndent = 0;
    int RightIndent = 0;
    QList<TRtfTabStop> Tabs; // ascending
    int BulletFont = 0;
    QString BulletText;
    QList<TRtfRun> Runs;
};

struct TRtfDocument {
    QStringList Fonts; // face names; a font number is a position here
    QList<QRgb> Colors; // opaque
    QList<TRtfParagraph> Paragraphs;
    // Characters of text plus one for every paragraph end read: what inserting the document
    // adds to a rich edit's length (loading drops a closing paragraph end again).
    int TextLength = 0;
    // The text went on beyond TRtfLimits::kMaxText; what lies beyond was not read.
    bool Truncated = false;

    // The face of a font number; numbers outside the table mean the first entry.
    QString FontName(int number) const;
    // Text colours fall back to black, highlights to white.
    QRgb TextColor(int index) const;
    QRgb HighlightColor(int index) const;
};

// Limits on what outside text can make the reader hold.
struct TRtfLimits {
    static constexpr int kMaxDepth = 128; // deeper groups are skipped whole
    // The one length rule of rich text, shared by this reader and the rich edit: characters of
    // all runs together plus one for each paragraph end, not counting the one that closes the
    // text. The edit takes no more; a longer text is read up to here and marked Truncated.
    static constexpr int kMaxText = 1 << 18;
    static constexpr int kMaxFonts = 1024;
    static constexpr int kMaxColors = 1024;
    static constexpr int kMaxTabs = 32; // per paragraph, as the rich edit keeps them
    static constexpr int kMaxNameLength = 128; // face names and bullet texts
    static constexpr int kMaxNumber = 99'999'999; // numbers of control words are clamped to this
    static constexpr double kMaxFontSize = 1638; // points
};

// Reads the rich text. A text without "{" gives a document without paragraphs.
TRtfDocument ReadRtf(const QString& rtf);
