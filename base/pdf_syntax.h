#pragma once
// Reading PDF syntax: the tokens of objects and of page content, as the PDF compactor needs
// them. A token is a span of the source; strings, hex strings and dictionary brackets are
// whole tokens, so nothing inside a string is ever taken for an operator.

#include <QByteArray>
#include <QByteArrayView>

#include <array>

struct TPdfToken {
    qsizetype Start;
    qsizetype End;
};

enum class TPdfRead { Token, End, Broken };

// The next token from `at` (moved past it) before `size`: Token, End when only blanks and
// comments are left, Broken on text that is no PDF syntax (an open string, a stray ')').
TPdfRead ReadPdfToken(const QByteArray& pdf, qsizetype& at, qsizetype size, TPdfToken& token);

inline QByteArrayView PdfTokenText(const QByteArray& pdf, const TPdfToken& token)
{
    return QByteArrayView(pdf.constData() + token.Start, token.End - token.Start);
}

bool IsPdfDigits(QByteArrayView text);

constexpr bool IsPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

constexpr bool IsPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

// By byte: whether it ends a regular token (white space or a delimiter). Looked up once a byte:
// the tokens of a page's content are read byte by byte, most of them numbers.
inline constexpr std::array<bool, 256> kEndsPdfRegularToken = [] {
    std::array<bool, 256> ends {};
    for (int c = 0; c < 256; ++c)
        ends[size_t(c)] = IsPdfSpace(char(c)) || IsPdfDelimiter(char(c));
    return ends;
}();

constexpr bool EndsPdfRegularToken(char c)
{
    return kEndsPdfRegularToken[quint8(c)];
}
