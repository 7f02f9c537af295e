#include "game/toolkit/JzUtils.h"

#include <cctype>

namespace {
JzUtils* s_instance = nullptr;
}

JzUtils* JzUtils::getInstance() {
  if (!s_instance) {
    s_instance = new JzUtils();
    s_instance->init();
    s_instance->scheduleUpdate();
  }
  return s_instance;
}

void JzUtils::destory() {
  if (!s_instance) return;
  s_instance->removeFromParent();
  s_instance->release();
  s_instance = nullptr;
}

void JzUtils::update(float dt) {
  if (!tips) return;
  idle += dt;
  if (idle >= 3.0f) {
    idle = 0;
    if (tip) tip();
  }
}

std::string JzUtils::getNpcSoundKey(const std::string& name, const std::string& key) {
  std::string group = name;
  if (!group.empty()) group[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(group[0])));
  return group + ":" + key;
}

float JzUtils::getRelativityTime(const engine::Vec2& from, const engine::Vec2& to, float speed) {
  return speed > 0 ? from.distance(to) / speed : 0;
}
