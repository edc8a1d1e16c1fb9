#pragma once
// Beeps of the controls. Every beep goes to one sound sink, which tests replace to hear
// what would have sounded.

#include <functional>

enum TSoundType { sndNone, sndWarning, sndError, sndInformation, sndConfirmation };

// The system sounds a beep can be.
enum class TSystemSound { Beep, Exclamation, Hand, Asterisk, Question };

using TSoundSink = std::function<void(TSystemSound)>;

// Installs a sink and answers the one it replaces; an empty sink restores the default,
// which rings the desktop's bell.
TSoundSink SetSoundSink(TSoundSink sink);

void PlaySystemSound(TSystemSound sound);
// sndNone is silent; the others sound exclamation, hand, asterisk and question.
void PlaySoundType(TSoundType type);
