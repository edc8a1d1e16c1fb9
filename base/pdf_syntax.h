#pragma once
// Reading PDF syntax: the tokens of objects and of page content, as the PDF compactor needs
// them. A token is a span of the source; strings, hex strings and dictionary brackets are
// whole tokens, so nothing inside a string is ever taken for an operator.

#include <QByteArray>
#include <QByteArrayView>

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
