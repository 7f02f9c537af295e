/*
 * Builds a note from block and stripe pictures, measuring the stripe first so that a hold's length
 * becomes a whole number of stripes and the reported size covers the stack.
 */
#include "minigames/rides/ferris_wheel/BlockSprite.h"

#include <cmath>

#include "engine/base/Log.h"
#include "framework/nodes/ZKSprite.h"

namespace {

const char* const kBlockFile = "game/p004_ferris/02/UI/block.png";
const char* const kStripeFile = "game/p004_ferris/02/UI/stripe.png";

}  // namespace

BlockSprite* BlockSprite::create(blockType type, float hold) {
  auto* block = new BlockSprite();
  // A failed init, even one that has already added children, deletes the half-built node, so
  // callers get either a complete note or null.
  if (!block->init(type, hold)) {
    delete block;
    return nullptr;
  }
  block->autorelease();
  return block;
}

bool BlockSprite::init(blockType kind, float hold) {
  if (!engine::Node::init()) return false;
  type = kind;
  startBlock = ZKSprite::create(kBlockFile, true);
  if (!startBlock) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "BlockSprite", "the note picture cannot be loaded");
    return false;
  }
  addChild(startBlock, 150);
  size = startBlock->getContentSize();
  if (type != kBlockHold) return true;
  ZKSprite* probe = ZKSprite::create(kStripeFile, true);
  const float stripe = probe ? probe->getContentSize().height : 0;
  if (stripe <= 0) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "BlockSprite", "the hold picture cannot be loaded");
    return false;
  }
  // Rounds down to whole stripes at 300 px per second: a hold of 1 s with a 40 px stripe gives
  // 7.5, so 7 pieces, the end block at y 280 and 280 px more height. A hold shorter than one
  // stripe gives 0 pieces and puts the end block on the start block.
  const int n = static_cast<int>(std::floor(hold * 5 * 60 / stripe));
  for (int i = 0; i < n; ++i) {
    ZKSprite* piece = i == 0 ? probe : ZKSprite::create(kStripeFile, true);
    if (!piece) return false;
    piece->setAnchorPoint(engine::Vec2(0.5f, 0));
    piece->setPosition(engine::Vec2(0, i * stripe));
    addChild(piece, 140);
  }
  endBlock = ZKSprite::create(kBlockFile, true);
  if (!endBlock) return false;
  endBlock->setPosition(engine::Vec2(0, n * stripe));
  addChild(endBlock, 150);
  size.height += n * stripe;
  return true;
}
