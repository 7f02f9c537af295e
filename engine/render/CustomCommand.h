#pragma once
// A command that runs a function at its place in the render order. Batches queued before it are
// drawn first, and the GL state cache is invalidated after it, so the function may call GL freely.
#include <functional>

#include "engine/render/RenderCommand.h"

namespace engine {

class CustomCommand : public RenderCommand {
 public:
  CustomCommand() : RenderCommand(Type::CUSTOM) {}
  void init(float globalOrder) { initBase(globalOrder, Mat4::IDENTITY); }
  void init(float globalOrder, const Mat4& mv, uint32_t /*flags*/) { initBase(globalOrder, mv); }
  // Runs on the main thread inside Renderer::render().
  std::function<void()> func;
  void execute() const {
    if (func) func();
  }
};

}  // namespace engine
