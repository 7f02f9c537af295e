#include "game/toolkit/ParticleSystemQuadEx.h"

#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"

ParticleSystemQuadEx* ParticleSystemQuadEx::create(const std::string& plistFile) {
  auto* system = new ParticleSystemQuadEx();
  if (!system->initWithFile(plistFile)) {
    delete system;
    return nullptr;
  }
  system->autorelease();
  playSoundEffect(plistFile);
  return system;
}

ParticleSystemQuadEx::~ParticleSystemQuadEx() = default;

std::string ParticleSystemQuadEx::soundKeyOf(const std::string& plistFile) {
  const size_t slash = plistFile.rfind('/');
  if (slash == std::string::npos) return std::string();
  std::string name = plistFile.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  return "Effect:" + name.substr(0, dot);
}

int ParticleSystemQuadEx::playSoundEffect(const std::string& plistFile) {
  const std::string key = soundKeyOf(plistFile);
  if (key.empty() || !hasSoundKey(key)) return -1;
  return sharedSoundPlayer().play(key);
}
