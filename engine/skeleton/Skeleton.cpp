/*
 * Builds bones and slots from shared skeleton data, then resets, reskins and measures them. Bones
 * and slots sit at the same index as their data, which is how names, parents and skins are
 * resolved to live objects. Pose changes touch local values and attachments, and world transforms
 * follow only when they are updated, so that call belongs between posing and measuring.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine::skeleton {

Skeleton::Skeleton(const SkeletonData& data) : _data(data) {
  _bones.reserve(data.bones.size());
  for (auto& bd : data.bones) {
    // The parent is looked up among the bones already built, so the data must list each parent
    // before its children, with `index` equal to its position in the list.
    Bone* parent = bd->parent ? _bones[static_cast<size_t>(bd->parent->index)].get() : nullptr;
    _bones.push_back(std::make_unique<Bone>(*bd, *this, parent));
  }
  _slots.reserve(data.slots.size());
  for (auto& sd : data.slots) _slots.push_back(std::make_unique<Slot>(*sd, *_bones[static_cast<size_t>(sd->bone->index)]));
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) const {
  int i = _data.findBoneIndex(name);
  return i < 0 ? nullptr : _bones[static_cast<size_t>(i)].get();
}

Slot* Skeleton::findSlot(std::string_view name) const {
  int i = _data.findSlotIndex(name);
  return i < 0 ? nullptr : _slots[static_cast<size_t>(i)].get();
}

void Skeleton::updateWorldTransform() {
  // Runs in data order, parents first, because a child's world transform builds on its parent's.
  for (auto& b : _bones) b->updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (auto& b : _bones) b->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  setDrawOrderToSetupPose();
  for (auto& s : _slots) {
    s->color = s->getData().color;
    setSlotToSetupAttachment(*s);
  }
}

void Skeleton::setSlotToSetupAttachment(Slot& slot) {
  const std::string& name = slot.getData().attachmentName;
  // A name that neither skin has also empties the slot, as the lookup then returns null.
  slot.setAttachment(name.empty() ? nullptr : getAttachment(slot.getData().index, name));
}

void Skeleton::setDrawOrderToSetupPose() {
  _drawOrder.clear();
  for (auto& s : _slots) _drawOrder.push_back(s.get());
}

bool Skeleton::setSkin(std::string_view name) {
  const Skin* skin = _data.findSkin(name);
  if (!skin) return false;
  setSkin(skin);
  return true;
}

void Skeleton::setSkin(const Skin* skin) {
  // Setting the current skin again changes nothing, so attachments chosen by hand stay.
  if (skin == _skin) return;
  if (skin) {
    if (_skin) {
      // Keep showing the same attachment names, now from the new skin.
      _skin->forEach([&](int slotIndex, const std::string& name, const Attachment& attachment) {
        Slot& slot = *_slots[static_cast<size_t>(slotIndex)];
        // Compares the attachment itself, not its name, so a slot showing something from the
        // default skin is left alone.
        if (slot.getAttachment() == &attachment) {
          // Without a counterpart in the new skin, the slot goes on showing the old skin's
          // attachment.
          if (const Attachment* replacement = skin->getAttachment(slotIndex, name)) slot.setAttachment(replacement);
        }
      });
    } else {
      for (auto& s : _slots) {
        const std::string& name = s->getData().attachmentName;
        if (name.empty()) continue;
        if (const Attachment* a = skin->getAttachment(s->getData().index, name)) s->setAttachment(a);
      }
    }
  }
  // Assigned last because the loop above still walks the old skin. With a null skin only this line
  // takes effect, and the slots keep what they show.
  _skin = skin;
}

const Attachment* Skeleton::getAttachment(int slotIndex, std::string_view name) const {
  if (name.empty()) return nullptr;
  if (_skin) {
    if (const Attachment* a = _skin->getAttachment(slotIndex, name)) return a;
  }
  if (_data.defaultSkin) return _data.defaultSkin->getAttachment(slotIndex, name);
  return nullptr;
}

const Attachment* Skeleton::getAttachment(std::string_view slotName, std::string_view name) const {
  int i = _data.findSlotIndex(slotName);
  return i < 0 ? nullptr : getAttachment(i, name);
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
  Slot* slot = findSlot(slotName);
  if (!slot) return false;
  if (attachmentName.empty()) {
    slot->setAttachment(nullptr);
    return true;
  }
  const Attachment* a = getAttachment(slot->getData().index, attachmentName);
  if (!a) return false;
  slot->setAttachment(a);
  return true;
}

Rect Skeleton::getBounds() const {
  // Starts from inverted extremes so that the first vertex replaces all four. `lowest()` is needed
  // because `min()` is the smallest positive float, which would be wrong for all-negative
  // coordinates.
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  bool any = false;
  for (const Slot* slot : _drawOrder) {
    const Attachment* a = slot->getAttachment();
    if (!a) continue;
    // Stays 0 for other attachment types, so they add nothing to the bounds.
    int count = 0;
    if (a->getType() == Attachment::Type::Region) {
      _scratch.resize(8);
      static_cast<const RegionAttachment*>(a)->computeWorldVertices(slot->getBone(), _scratch.data());
      count = 4;
    } else if (a->getType() == Attachment::Type::Mesh) {
      auto* mesh = static_cast<const MeshAttachment*>(a);
      count = mesh->vertexCount;
      _scratch.resize(static_cast<size_t>(count) * 2);
      mesh->computeWorldVertices(*this, *slot, 0, count, _scratch.data());
    }
    for (int i = 0; i < count; ++i) {
      float vx = _scratch[static_cast<size_t>(i) * 2], vy = _scratch[static_cast<size_t>(i) * 2 + 1];
      minX = std::min(minX, vx);
      minY = std::min(minY, vy);
      maxX = std::max(maxX, vx);
      maxY = std::max(maxY, vy);
      any = true;
    }
  }
  if (!any) return Rect::ZERO;
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine::skeleton
