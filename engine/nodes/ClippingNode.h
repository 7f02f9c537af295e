#pragma once
// Draws its children only where its stencil node draws (or, inverted, only where it does not),
// through the stencil buffer; clipping nodes nest (up to the buffer's bits, one per level).
// With an alpha threshold below 1 only the stencil's sprite pixels whose alpha is above the
// threshold count; at 1 (the default) the stencil's whole geometry counts. Without a stencil
// (or with an invisible one) nothing is drawn, or, inverted, everything. The target must have a
// stencil buffer (views and render textures with depth 24 / stencil 8 do); without one the
// children are drawn unclipped, with one log line. Main thread only.
#include "engine/render/CustomCommand.h"
#include "engine/render/GroupCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class GLProgramState;

class ClippingNode : public Node {
 public:
  // Autoreleased.
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  ~ClippingNode() override;

  bool init() override;
  virtual bool init(Node* stencil);

  // Retained. The stencil is not a child: it is drawn with the clipping node's transform and
  // follows its enter and exit.
  Node* getStencil() const { return _stencil; }
  void setStencil(Node* stencil);
  float getAlphaThreshold() const { return _alphaThreshold; }
  void setAlphaThreshold(float threshold);
  bool isInverted() const { return _inverted; }
  void setInverted(bool inverted) { _inverted = inverted; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  using Node::visit;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  ClippingNode() = default;

 private:
  void visitChildren(Renderer* renderer, uint32_t flags);
  void applyAlphaTest();
  void onBeforeVisit();
  void onAfterDrawStencil();
  void onAfterVisit();

  Node* _stencil = nullptr;  // retained
  float _alphaThreshold = 1;
  bool _inverted = false;
  GLProgramState* _alphaTestState = nullptr;  // retained
  bool _alphaTestApplied = false;

  GroupCommand _groupCommand;
  CustomCommand _beforeVisitCommand, _afterDrawStencilCommand, _afterVisitCommand;

  // Render-time state saved by onBeforeVisit.
  bool _clipping = false;
  int _maskLayer = 0;
  bool _savedStencilEnabled = false;
  int _savedWriteMask = 0, _savedFunc = 0, _savedRef = 0, _savedValueMask = 0;
  int _savedFail = 0, _savedDepthFail = 0, _savedDepthPass = 0;
  unsigned char _savedDepthWrite = 1;
  unsigned char _savedColorMask[4] = {1, 1, 1, 1};
};

}  // namespace engine
