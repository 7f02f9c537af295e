/*
 * Builds a frame animation from numbered image files and plays it, or a given finite action, as
 * one tagged action on the sprite. Call initAni first, since playing without an animation only
 * stops what was running. Both playAni overloads go through stopAni, which is how a new run
 * replaces the old one.
 */
#include "framework/nodes/ZKSpriteAni.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"

ZKSpriteAni* ZKSpriteAni::create(const std::string& file) {
  auto* sprite = new ZKSpriteAni();
  if (!sprite->initWithFile(file, true)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

void ZKSpriteAni::initAni(const std::string& prefix, int count, float delayPerFrame, unsigned loops,
                          bool restoreAtEnd, int firstNumber, int digits) {
  stopAllActions();
  animation.reset();
  engine::Animation* made = engine::Animation::create();
  char** names = ZKUtils::createFileList(prefix, count, firstNumber, digits);
  for (int i = 0; names != nullptr && i < count; ++i) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(names[i]);
    // An unreadable file shortens the animation: 8 names with 2 unreadable files give 6 frames,
    // with no gap in time.
    if (texture == nullptr) continue;
    made->addSpriteFrameWithTexture(
        texture, engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                              static_cast<float>(texture->getPixelsHigh())));
  }
  ZKUtils::deleteFileList(names, count);
  made->setDelayPerUnit(delayPerFrame);
  made->setLoops(loops);
  made->setRestoreOriginalFrame(restoreAtEnd);
  animation = made;
}

void ZKSpriteAni::playAni(bool forever, bool restoreFirst, bool reverse) {
  stopAni(restoreFirst);
  if (!animation) return;
  engine::ActionInterval* animate = engine::Animate::create(animation.get());
  if (animate == nullptr) return;
  if (reverse) animate = animate->reverse();
  engine::Action* action = forever ? static_cast<engine::Action*>(engine::RepeatForever::create(animate)) : animate;
  if (action == nullptr) return;
  // The tag goes on the outermost action, as stopAni finds the run by it.
  action->setTag(kAniActionTag);
  runAction(action);
}

void ZKSpriteAni::playAni(engine::FiniteTimeAction* action, bool restoreFirst) {
  stopAni(restoreFirst);
  if (action == nullptr) return;
  action->setTag(kAniActionTag);
  runAction(action);
}

void ZKSpriteAni::stopAni(bool restore) {
  stopActionByTag(kAniActionTag);
  if (restore) restoreToOriginalFrame();
}

void ZKSpriteAni::restoreToOriginalFrame() {
  // Loads the file again because the animation has replaced the displayed frame; a sprite with no
  // file name is left as it is.
  if (!spriteFileName.empty()) initWithFile(spriteFileName, true);
}
