#pragma once
// Character and paragraph attributes of a rich edit's selection or default text, as properties
// over the format records. A read answers from the record the owner cached when it handed the
// object out (SelAttributes, DefAttributes, Paragraph); a write sends a fresh record that names
// one field at once and leaves the cache as it was. Paragraph measures are in the owner's
// measure unit.

#include "controls/rich_edit_formats.h"

#include <QString>

#include <cstdint>

class TCustomRichEdit2;
struct TCanvasFont;
enum TFontPitch : uint8_t;

// The extended style set.
enum TExtStyle : uint8_t {
    esBold = 1,
    esItalic = 2,
    esUnderline = 4,
    esStrikeOut = 8,
    esDottedUnderline = 16,
    esSubscript = 32,
    esSuperscript = 64
};
using TExtStyles = uint8_t;

// Bits of TTextAttributes2::ConsistentAttributes: the attribute is the same over the selection.
enum TConsistentAttribute : uint16_t {
    caBold = 1 << 0,
    caBackColor = 1 << 1,
    caColor = 1 << 2,
    caFace = 1 << 3,
    caItalic = 1 << 4,
    caSize = 1 << 5,
    caStrikeOut = 1 << 6,
    caSubscript = 1 << 7,
    caSuperscript = 1 << 8,
    caUnderline = 1 << 9,
    caProtected = 1 << 10
};

// Bits of TParaAttributes2::ConsistentAttributes.
enum TParaConsistentAttribute : uint8_t {
    paAlignment = 1 << 0,
    paFirstIndent = 1 << 1,
    paLeftIndent = 1 << 2,
    paRightIndent = 1 << 3,
    paNumbering = 1 << 4,
    paTabStops = 1 << 5
};

struct TTabStop {
    int Position = 0; // in the edit's measure unit
    uint8_t Kind = 0; // TTabKind
    uint8_t Leader = 0; // TTabLeader
};

class TTextAttributes2 {
public:
    enum TAttributeType { atSelected, atDefaultText };

    TTextAttributes2(TCustomRichEdit2& owner, TAttributeType type);

    // Reads the record from the owner; the owner calls it when it hands the object out.
    void Refresh();
    const TCharFormat2& Format() const { return m_format; }

    // clWindowText for the automatic colour.
    TColor Color() const;
    void SetColor(TColor color);
    // clNoColor for no highlight.
    TColor BackColor() const;
    void SetBackColor(TColor color);
    uint8_t Charset() const;
    void SetCharset(uint8_t charset);
    QString Name() const;
    // Cut to 31 characters and sent with the symbol character set, which Unicode text ignores.
    void SetName(const QString& name);
    int Size() const; // points
    void SetSize(int points);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch pitch); // changes nothing, as the rich edit ignores it
    TExtStyles Style() const;
    void SetStyle(TExtStyles style);
    bool Protected() const;
    void SetProtected(bool on);
    // Empty for the default text.
    uint16_t ConsistentAttributes() const;

    // Colour, name, character set (after the name), size, pitch and the four font styles.
    void Assign(const TCanvasFont& font);
    // Dotted underline and raised or lowered text have no place in the font.
    void AssignTo(TCanvasFont& font) const;

private:
    void Send(TCharFormat2 record);

    TCustomRichEdit2& m_owner;
    TAttributeType m_type;
    TCharFormat2 m_format;
};

class TParaAttributes2 {
public:
    explicit TParaAttributes2(TCustomRichEdit2& owner);

    void Refresh();
    const TParaFormat2& Format() const { return m_format; }

    // 0 left, 1 right, 2 centre, 3 justified.
    int Alignment() const;
    void SetAlignment(int alignment);
    // The first line's indent.
    int FirstIndent() const;
    void SetFirstIndent(int value);
    // The following lines relative to the first.
    int LeftIndent() const;
    void SetLeftIndent(int value);
    int RightIndent() const;
    void SetRightIndent(int value);
    // 0 none, 1 bullets, 2 numbers with a period from 1.
    int Numbering() const;
    void SetNumbering(int value);
    int TabCount() const;
    TTabStop Tab(int index) const;
    // Replaces entry index (0 to 31) and keeps the others.
    void SetTab(int index, const TTabStop& stop);
    uint8_t ConsistentAttributes() const;

private:
    void Send(const TParaFormat2& record);

    TCustomRichEdit2& m_owner;
    TParaFormat2 m_format;
};
