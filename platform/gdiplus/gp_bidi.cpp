#include "platform/gdiplus/gp_bidi.h"

#include <unicode/ubidi.h>

#include <memory>

namespace {

struct TBidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// Whether the text can only be left to right: no right-to-left character, Arabic number or
// explicit embedding, override or isolate.
bool PlainLeftToRight(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x0590)
            continue;
        if (u >= 0x202A && u <= 0x202E)
            return false;
        if (u >= 0x2066 && u <= 0x2069)
            return false;
        if (u == 0x200F || u == 0x061C)
            return false;
        char32_t ch = u;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
        switch (QChar::direction(ch)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

std::vector<unsigned char> BidiLevels(QStringView text, Qt::LayoutDirection direction)
{
    if (text.isEmpty() || (direction != Qt::RightToLeft && PlainLeftToRight(text)))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, TBidiCloser> bidi(ubidi_openSized(int32_t(text.size()), 0, &status));
    if (U_FAILURE(status))
        return {};
    const UBiDiLevel paragraph = direction == Qt::RightToLeft ? 1
        : direction == Qt::LeftToRight                       ? 0
                                                             : UBIDI_DEFAULT_LTR;
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), paragraph,
        nullptr, &status);
    if (U_FAILURE(status))
        return {};
    const UBiDiLevel* levels = ubidi_getLevels(bidi.get(), &status);
    if (U_FAILURE(status) || !levels)
        return {};
    return std::vector<unsigned char>(levels, levels + text.size());
}

std::vector<int> VisualOrderOfLevels(const std::vector<unsigned char>& levels)
{
    std::vector<int> order(levels.size());
    if (levels.empty())
        return order;
    ubidi_reorderVisual(levels.data(), int32_t(levels.size()), order.data());
    return order;
}
