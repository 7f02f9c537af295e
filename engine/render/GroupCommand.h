#pragma once
// A command standing for a queue of its own: the commands added while the group is pushed are
// sorted among themselves and drawn, as one block, at the group's place in its parent queue.
// Render textures and clipping nodes use it so their contents stay between their begin and end.
#include "engine/render/RenderCommand.h"

namespace engine {

class GroupCommand : public RenderCommand {
 public:
  GroupCommand() : RenderCommand(Type::GROUP) {}
  // Resets the queue id; Renderer::addCommand gives the group a fresh queue for this frame.
  void init(float globalOrder) {
    initBase(globalOrder, Mat4::IDENTITY);
    _renderQueueID = -1;
  }
  // Valid once the group was added to the renderer.
  int getRenderQueueID() const { return _renderQueueID; }

 private:
  friend class Renderer;
  int _renderQueueID = -1;
};

}  // namespace engine
