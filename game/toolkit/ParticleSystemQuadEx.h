#pragma once
// ParticleSystemQuadEx: the engine's quad particle system that also plays the sound set up
// for its particle file: "particles/change01.plist" plays the sound key "Effect:change01"
// when the sound table has that key. Main thread only.
#include <string>

#include "engine/nodes/ParticleSystemQuad.h"

class ParticleSystemQuadEx : public engine::ParticleSystemQuad {
 public:
  // Autoreleased system read from `plistFile`, its sound started at once; null (with the
  // engine's log line) when the file cannot be read.
  static ParticleSystemQuadEx* create(const std::string& plistFile);
  ~ParticleSystemQuadEx() override;

  // Plays "Effect:" + the file's base name through the one sound player when that key has a row;
  // nothing for a name without a folder or an extension. Returns the audio id, -1 for none.
  static int playSoundEffect(const std::string& plistFile);
  // The sound key of a particle file, "" when the name has no "/" or no ".".
  static std::string soundKeyOf(const std::string& plistFile);

 protected:
  ParticleSystemQuadEx() = default;
};
