#pragma once
// Base of the commands a node hands to the Renderer while it is visited. Commands are owned by
// their nodes and borrowed by the renderer until the next render() returns.
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

class RenderCommand {
 public:
  enum class Type { UNKNOWN, TRIANGLES, CUSTOM, GROUP };

  virtual ~RenderCommand() = default;
  Type getType() const { return _type; }
  // Commands draw in ascending global order; equal orders keep their insertion order.
  float getGlobalOrder() const { return _globalOrder; }
  const Mat4& getModelView() const { return _mv; }

 protected:
  explicit RenderCommand(Type type) : _type(type) {}
  void initBase(float globalOrder, const Mat4& mv) {
    _globalOrder = globalOrder;
    _mv = mv;
  }

  Type _type;
  float _globalOrder = 0;
  Mat4 _mv;
};

}  // namespace engine
