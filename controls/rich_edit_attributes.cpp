#include "controls/rich_edit_attributes.h"

#include "base/font_services.h"
#include "controls/rich_edit.h"

TTextAttributes2::TTextAttributes2(TCustomRichEdit2& owner, TAttributeType type)
    : m_owner(owner)
    , m_type(type)
{
}

void TTextAttributes2::Refresh()
{
    m_format = m_owner.GetCharFormat(m_type == atSelected);
}

void TTextAttributes2::Send(TCharFormat2 record)
{
    m_owner.SetCharFormat(m_type == atSelected, record);
}

TColor TTextAttributes2::Color() const
{
    return m_format.Effects & CFE_AUTOCOLOR ? clWindowText : m_format.TextColor;
}

void TTextAttributes2::SetColor(TColor color)
{
    TCharFormat2 r;
    r.Mask = CFM_COLOR;
    if (color == clWindowText)
        r.Effects = CFE_AUTOCOLOR;
    else
        r.TextColor = ColorToRGB(color);
    Send(r);
}

TColor TTextAttributes2::BackColor() const
{
    return m_format.Effects & CFE_AUTOBACKCOLOR ? clNoColor : m_format.BackColor;
}

void TTextAttributes2::SetBackColor(TColor color)
{
    TCharFormat2 r;
    r.Mask = CFM_BACKCOLOR;
    if (color == clNoColor)
        r.Effects = CFE_AUTOBACKCOLOR;
    else
        r.BackColor = ColorToRGB(color);
    Send(r);
}

uint8_t TTextAttributes2::Charset() const
{
    return m_format.Charset;
}

void TTextAttributes2::SetCharset(uint8_t charset)
{
    TCharFormat2 r;
    r.Mask = CFM_CHARSET;
    r.Charset = charset;
    Send(r);
}

QString TTextAttributes2::Name() const
{
    return m_format.FaceName;
}

void TTextAttributes2::SetName(const QString& name)
{
    TCharFormat2 r;
    r.Mask = CFM_FACE | CFM_CHARSET;
    r.FaceName = name.left(31);
    r.Charset = SYMBOL_CHARSET;
    Send(r);
}

int TTextAttributes2::Size() const
{
    return m_format.Height / 20;
}

void TTextAttributes2::SetSize(int points)
{
    TCharFormat2 r;
    r.Mask = CFM_SIZE;
    r.Height = points * 20;
    Send(r);
}

TFontPitch TTextAttributes2::Pitch() const
{
    switch (m_format.PitchAndFamily & 3) {
    case FIXED_PITCH:
        return fpFixed;
    case VARIABLE_PITCH:
        return fpVariable;
    default:
        return fpDefault;
    }
}

void TTextAttributes2::SetPitch(TFontPitch pitch)
{
    TCharFormat2 r; // no mask: the rich edit takes nothing from it
    r.PitchAndFamily = pitch == fpVariable ? VARIABLE_PITCH : pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    Send(r);
}

TExtStyles TTextAttributes2::Style() const
{
    const uint32_t e = m_format.Effects;
    TExtStyles s = 0;
    if (e & CFE_BOLD)
        s |= esBold;
    if (e & CFE_ITALIC)
        s |= esItalic;
    if (e & CFE_STRIKEOUT)
        s |= esStrikeOut;
    if (e & CFE_SUBSCRIPT)
        s |= esSubscript;
    if (e & CFE_SUPERSCRIPT)
        s |= esSuperscript;
    if (e & CFE_UNDERLINE) {
        if (m_format.UnderlineType == CFU_UNDERLINE)
            s |= esUnderline;
        else if (m_format.UnderlineType == CFU_UNDERLINEDOTTED)
            s |= esDottedUnderline;
    }
    return s;
}

void TTextAttributes2::SetStyle(TExtStyles style)
{
    TCharFormat2 r;
    r.Mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT | CFM_UNDERLINETYPE;
    if (style & esBold)
        r.Effects |= CFE_BOLD;
    if (style & esItalic)
        r.Effects |= CFE_ITALIC;
    if (style & esStrikeOut)
        r.Effects |= CFE_STRIKEOUT;
    if (style & esSubscript)
        r.Effects |= CFE_SUBSCRIPT;
    if (style & esSuperscript)
        r.Effects |= CFE_SUPERSCRIPT;
    if (style & (esUnderline | esDottedUnderline)) {
        r.Effects |= CFE_UNDERLINE;
        r.UnderlineType = style & esUnderline ? CFU_UNDERLINE : CFU_UNDERLINEDOTTED;
    }
    Send(r);
}

bool TTextAttributes2::Protected() const
{
    return m_format.Effects & CFE_PROTECTED;
}

void TTextAttributes2::SetProtected(bool on)
{
    TCharFormat2 r;
    r.Mask = CFM_PROTECTED;
    r.Effects = on ? CFE_PROTECTED : 0;
    Send(r);
}

uint16_t TTextAttributes2::ConsistentAttributes() const
{
    if (m_type == atDefaultText)
        return 0;
    const uint32_t m = m_format.Mask;
    uint16_t result = 0;
    auto take = [&](uint32_t mask, uint16_t bit) {
        if (m & mask)
            result |= bit;
    };
    take(CFM_BOLD, caBold);
    take(CFM_BACKCOLOR, caBackColor);
    take(CFM_COLOR, caColor);
    take(CFM_FACE, caFace);
    take(CFM_ITALIC, caItalic);
    take(CFM_SIZE, caSize);
    take(CFM_STRIKEOUT, caStrikeOut);
    take(CFM_SUBSCRIPT_HALF, caSubscript);
    take(CFM_SUPERSCRIPT_HALF, caSuperscript);
    take(CFM_UNDERLINE | CFM_UNDERLINETYPE, caUnderline);
    take(CFM_PROTECTED, caProtected);
    return result;
}

void TTextAttributes2::Assign(const TCanvasFont& font)
{
    SetColor(font.Color);
    SetName(font.Name);
    SetCharset(font.Charset); // replaces the one the name brought
    SetSize(font.Size());
    SetPitch(font.Pitch);
    SetStyle(font.Style & (esBold | esItalic | esUnderline | esStrikeOut));
}

void TTextAttributes2::AssignTo(TCanvasFont& font) const
{
    font.Color = Color();
    font.Name = Name();
    font.Charset = Charset();
    font.SetSize(Size());
    font.Pitch = Pitch();
    font.Style = Style() & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

// ---- paragraphs ----

TParaAttributes2::TParaAttributes2(TCustomRichEdit2& owner)
    : m_owner(owner)
{
}

void TParaAttributes2::Refresh()
{
    m_format = m_owner.GetParaFormat();
}

void TParaAttributes2::Send(const TParaFormat2& record)
{
    m_owner.SetParaFormat(record);
}

int TParaAttributes2::Alignment() const
{
    return m_format.Alignment - 1;
}

void TParaAttributes2::SetAlignment(int alignment)
{
    TParaFormat2 r;
    r.Mask = PFM_ALIGNMENT;
    r.Alignment = uint16_t(alignment + 1);
    Send(r);
}

int TParaAttributes2::FirstIndent() const
{
    return m_owner.FromTwips(m_format.StartIndent);
}

void TParaAttributes2::SetFirstIndent(int value)
{
    TParaFormat2 r;
    r.Mask = PFM_STARTINDENT;
    r.StartIndent = m_owner.ToTwips(value);
    Send(r);
}

int TParaAttributes2::LeftIndent() const
{
    return m_owner.FromTwips(m_format.Offset);
}

void TParaAttributes2::SetLeftIndent(int value)
{
    TParaFormat2 r;
    r.Mask = PFM_OFFSET;
    r.Offset = m_owner.ToTwips(value);
    Send(r);
}

int TParaAttributes2::RightIndent() const
{
    return m_owner.FromTwips(m_format.RightIndent);
}

void TParaAttributes2::SetRightIndent(int value)
{
    TParaFormat2 r;
    r.Mask = PFM_RIGHTINDENT;
    r.RightIndent = m_owner.ToTwips(value);
    Send(r);
}

int TParaAttributes2::Numbering() const
{
    return m_format.Numbering & 0xFF;
}

void TParaAttributes2::SetNumbering(int value)
{
    if (value == 0)
        SetLeftIndent(0);
    else if ((value == 1 || value == 2) && LeftIndent() < m_owner.FromTwips(360))
        SetLeftIndent(m_owner.FromTwips(360)); // a quarter inch for the mark
    TParaFormat2 r;
    r.Mask = PFM_NUMBERING;
    r.Numbering = uint16_t(value);
    if (value == 2) {
        r.Mask |= PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE;
        r.NumberingStart = 1;
        r.NumberingStyle = PFNS_PERIOD;
    }
    Send(r);
    m_owner.SelectionChange();
}

int TParaAttributes2::TabCount() const
{
    return m_format.TabCount;
}

TTabStop TParaAttributes2::Tab(int index) const
{
    if (index < 0 || index >= MAX_TAB_STOPS)
        return {};
    const uint32_t entry = m_format.Tabs[size_t(index)];
    return { m_owner.FromTwips(TabStopPosition(entry)), TabStopKind(entry), TabStopLeader(entry) };
}

void TParaAttributes2::SetTab(int index, const TTabStop& stop)
{
    if (index < 0 || index >= MAX_TAB_STOPS)
        return;
    TParaFormat2 r = m_owner.GetParaFormat();
    r.Tabs[size_t(index)] = PackTabStop(m_owner.ToTwips(stop.Position), stop.Kind, stop.Leader);
    if (r.TabCount < index + 1)
        r.TabCount = index + 1;
    r.Mask = PFM_TABSTOPS;
    Send(r);
}

uint8_t TParaAttributes2::ConsistentAttributes() const
{
    const uint32_t m = m_format.Mask;
    uint8_t result = 0;
    if (m & PFM_ALIGNMENT)
        result |= paAlignment;
    if (m & PFM_STARTINDENT)
        result |= paFirstIndent;
    if (m & (PFM_OFFSET | PFM_OFFSETINDENT))
        result |= paLeftIndent;
    if (m & PFM_RIGHTINDENT)
        result |= paRightIndent;
    if (m & PFM_NUMBERING)
        result |= paNumbering;
    if (m & PFM_TABSTOPS)
        result |= paTabStops;
    return result;
}
