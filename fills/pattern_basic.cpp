#include "fills/pattern_basic.h"

#include "base/startup.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_vichy_tartan.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_pdf_device.h"

#include <array>

namespace {

std::array<TPatternReader, kMaxPatternCode + 1>& PatternReaders()
{
    static std::array<TPatternReader, kMaxPatternCode + 1> readers;
    return readers;
}

} // namespace

bool PatternTooManyFigures(const TPatternBasic& pattern, TGPGraphics& graphics, const TGPRectF& rect)
{
    // The default patterns on a card stay figures.
    constexpr double kMaxFigures = 3000;
    TGPRectF visible;
    graphics.GetClipBounds(&visible);
    return pattern.FiguresWithin(TGPRectF::FromQ(visible.ToQ() & rect.ToQ().normalized())) > kMaxFigures;
}

bool PatternTooManyForVectors(const TPatternBasic& pattern, TGPGraphics& graphics, const TGPRectF& rect)
{
    return KeepsVectors(graphics) && PatternTooManyFigures(pattern, graphics, rect);
}

bool PatternTooFineForVectors(const TPatternBasic& pattern, TGPGraphics& graphics)
{
    return pattern.TooFineForReaders() && KeepsVectors(graphics);
}

void TPatternDeleter::operator()(TPatternBasic* pattern) const
{
    if (pattern != EmptyPattern())
        delete pattern;
}

void TPatternBasic::ReadFromReader(TReader& reader)
{
    UseSecondFill = reader.ReadBoolean();
}

void TPatternBasic::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(Code));
    if (Code != patNone)
        writer.WriteBoolean(UseSecondFill);
}

TPatternPtr TPatternBasic::Clone() const
{
    if (Code == patNone)
        return EmptyPatternPtr();
    return CreateCopy();
}

TPatternPtr TPatternBasic::CreateCopy() const
{
    auto copy = TPatternPtr(new TPatternBasic(Code));
    copy->Assign(*this);
    return copy;
}

TPatternBasic* EmptyPattern()
{
    static auto* pattern = new TPatternBasic(patNone, false);
    return pattern;
}

void RegisterPatternKind(uint8_t code, TPatternReader reader)
{
    if (code >= 1 && code <= kMaxPatternCode)
        PatternReaders()[code] = std::move(reader);
}

void UnregisterPatternKind(uint8_t code)
{
    if (code <= kMaxPatternCode)
        PatternReaders()[code] = nullptr;
}

TPatternPtr ReadPatternFromReader(TReader& reader)
{
    const uint8_t code = uint8_t(reader.ReadInteger() & 0x7F);
    if (code == patNone || code > kMaxPatternCode)
        return EmptyPatternPtr();
    const TPatternReader& read = PatternReaders()[code];
    if (!read)
        throw EReadError(
            QStringLiteral("Die Musterart %1 kann von dieser Programmversion nicht gelesen werden.")
                .arg(code));
    return read(reader);
}

void RegisterPatternStartup()
{
    RegisterMotifPatternKinds();
    RegisterRaysStripesPatternKinds();
    RegisterThreadsPatternKind();
    RegisterTilesPatternKind();
    RegisterWeavePatternKinds();
    RegisterStartupStep(StartupOrder::EmptyPattern, "fills: empty pattern", [] { EmptyPattern(); });
}
