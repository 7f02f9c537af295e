#pragma once
// BlockSprite: one falling note of the night game. A tap note is one block; a hold note is a
// start block with a stripe of "stripe.png" pictures above it (300 px per second of hold) and
// an end block on top. The node's position is the start block's centre; its size covers the
// whole note. Pictures: "game/p004_ferris/02/UI/block.png", "game/p004_ferris/02/UI/stripe.png".
// Main thread only.
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ZKSprite;

enum blockType : int { kBlockTap = 0, kBlockHold = 1 };

class BlockSprite : public engine::Node {
 public:
  // User tags: what has happened to the note.
  static constexpr int kWaiting = 0, kHit = 1, kReleased = 2, kMissed = 3;

  // Autoreleased note; null (logged) when its pictures cannot be loaded.
  static BlockSprite* create(blockType type, float hold);

  virtual bool init(blockType type, float hold);
  virtual blockType getType() const { return type; }
  virtual void setType(blockType value) { type = value; }
  virtual ZKSprite* getStartBlock() const { return startBlock; }
  virtual void setStartBlock(ZKSprite* sprite) { startBlock = sprite; }
  // The hold's end block; null for a tap.
  virtual ZKSprite* getEndBlock() const { return endBlock; }
  virtual void setEndBlock(ZKSprite* sprite) { endBlock = sprite; }
  virtual engine::Size getBlockSize() const { return size; }
  virtual void setBlockSize(const engine::Size& value) { size = value; }
  virtual int getUserTag() const { return userTag; }
  virtual void setUserTag(int value) { userTag = value; }
  virtual const std::string& getDownKey() const { return downKey; }
  virtual void setDownKey(const std::string& key) { downKey = key; }
  virtual const std::string& getUpKey() const { return upKey; }
  virtual void setUpKey(const std::string& key) { upKey = key; }

 private:
  blockType type = kBlockTap;
  ZKSprite* startBlock = nullptr;  // children
  ZKSprite* endBlock = nullptr;
  engine::Size size;
  int userTag = kWaiting;
  std::string downKey;
  std::string upKey;
};
