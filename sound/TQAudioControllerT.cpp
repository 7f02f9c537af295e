#include "sound/TQAudioControllerT.h"

#include "sound/SoundTemplate.h"

template class TQAudioControllerT<SoundTemplate>;

namespace {
// Never released to zero: it is a static object, not a heap one.
TQAudioControllerT<SoundTemplate> s_soundPlayer;
}  // namespace

TQAudioControllerT<SoundTemplate>& sharedSoundPlayer() { return s_soundPlayer; }
