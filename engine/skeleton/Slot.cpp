/*
 * Starts a slot with its setup colour and no attachment.
 */
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

Slot::Slot(const SlotData& data, Bone& bone) : color(data.color), _data(data), _bone(bone) {}

}  // namespace engine::skeleton
