/*
 * Hands each sound to the installed sink or, with none, rings the same bell for all of them.
 */
#include "controls/sounds.h"

#include <QApplication>

namespace {

TSoundSink& Sink()
{
    // Built on first use, so a sink can be installed even while other globals are still being set
    // up.
    static TSoundSink sink;
    return sink;
}

} // namespace

TSoundSink SetSoundSink(TSoundSink sink)
{
    TSoundSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void PlaySystemSound(TSystemSound sound)
{
    if (Sink())
        Sink()(sound);
    else
        QApplication::beep();
}

void PlaySoundType(TSoundType type)
{
    switch (type) {
    case sndNone:
        return;
    case sndWarning:
        PlaySystemSound(TSystemSound::Exclamation);
        return;
    case sndError:
        PlaySystemSound(TSystemSound::Hand);
        return;
    case sndInformation:
        PlaySystemSound(TSystemSound::Asterisk);
        return;
    case sndConfirmation:
        PlaySystemSound(TSystemSound::Question);
        return;
    }
}
