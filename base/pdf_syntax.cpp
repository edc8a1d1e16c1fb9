#include "base/pdf_syntax.h"

#include <array>
#include <cstring>

namespace {

// After the '(' at `at`: the end of the literal string, or -1 when it stays open.
qsizetype EndOfLiteralString(const QByteArray& pdf, qsizetype at, qsizetype size)
{
    int depth = 1;
    for (++at; at < size && depth > 0; ++at) {
        if (pdf[at] == '\\')
            ++at;
        else if (pdf[at] == '(')
            ++depth;
        else if (pdf[at] == ')')
            --depth;
    }
    return depth > 0 || at > size ? -1 : at;
}

} // namespace

bool IsPdfDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

TPdfRead ReadPdfToken(const QByteArray& pdf, qsizetype& at, qsizetype size, TPdfToken& token)
{
    while (at < size) {
        const char c = pdf[at];
        if (IsPdfSpace(c)) {
            ++at;
            continue;
        }
        if (c == '%') {
            while (at < size && pdf[at] != '\n' && pdf[at] != '\r')
                ++at;
            continue;
        }
        const qsizetype start = at;
        if (c == '(') {
            at = EndOfLiteralString(pdf, at, size);
            if (at < 0)
                return TPdfRead::Broken;
        } else if (c == '<' || c == '>') {
            if (at + 1 < size && pdf[at + 1] == c) {
                at += 2;
            } else if (c == '<') {
                const void* end = std::memchr(pdf.constData() + at, '>', size_t(size - at));
                if (!end)
                    return TPdfRead::Broken;
                at = static_cast<const char*>(end) - pdf.constData() + 1;
            } else {
                return TPdfRead::Broken;
            }
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            ++at;
        } else if (c == ')') {
            return TPdfRead::Broken;
        } else {
            const char* data = pdf.constData();
            ++at;
            while (at < size && !EndsPdfRegularToken(data[at]))
                ++at;
        }
        token = { start, at };
        return TPdfRead::Token;
    }
    return TPdfRead::End;
}
