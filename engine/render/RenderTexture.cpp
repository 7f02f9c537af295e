#include "engine/render/RenderTexture.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
  return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
  return create(width, height, format, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     unsigned depthStencilFormat) {
  auto* rt = new RenderTexture();
  if (!rt->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
    delete rt;
    return nullptr;
  }
  rt->autorelease();
  return rt;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           unsigned depthStencilFormat) {
  if (width <= 0 || height <= 0) {
    log(LogPriority::Error, "engine", "RenderTexture: invalid size %d x %d", width, height);
    return false;
  }
  if (format != Texture2D::PixelFormat::RGBA8888 && format != Texture2D::PixelFormat::RGBA4444) {
    log(LogPriority::Error, "engine", "RenderTexture: only RGBA8888 and RGBA4444 can be drawn into");
    return false;
  }
  if (!Node::init() || !OffscreenGLContext::ensureCurrent()) return false;
  auto* texture = new Texture2D();
  if (!texture->initWithData(nullptr, 0, format, width, height,
                             Size(static_cast<float>(width), static_cast<float>(height)))) {
    texture->release();
    return false;
  }
  texture->setPremultipliedAlpha(true);
  _texture = texture;
  _pixelsWide = width;
  _pixelsHigh = height;

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
  if (depthStencilFormat != 0) {
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    if (depthStencilFormat == DEPTH24_STENCIL8 && GLStateCache::supportsPackedDepthStencil()) {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    } else {
      log(LogPriority::Warn, "engine", "RenderTexture: no packed depth-stencil buffer; depth only");
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log(LogPriority::Error, "engine", "RenderTexture: incomplete framebuffer 0x%x for %d x %d", status, width, height);
    return false;
  }
  Sprite* sprite = Sprite::createWithTexture(_texture);
  if (!sprite) return false;
  sprite->setFlippedY(true);
  sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
  sprite->setAnchorPoint(Vec2::ZERO);
  setSprite(sprite);
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

RenderTexture::~RenderTexture() {
  if (_sprite) _sprite->release();
  if (_fbo) glDeleteFramebuffers(1, &_fbo);
  if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
  if (_texture) _texture->release();
}

void RenderTexture::setSprite(Sprite* sprite) {
  if (sprite == _sprite) return;
  if (sprite) sprite->retain();
  if (_sprite) _sprite->release();
  _sprite = sprite;
}

RenderTexture::Pass* RenderTexture::takePass(Renderer* renderer) {
  // A pass is free again once a render() has finished after it was queued.
  for (auto& p : _passes)
    if (p->renderStamp < renderer->getRenderCount()) {
      p->renderStamp = renderer->getRenderCount();
      return p.get();
    }
  _passes.push_back(std::make_unique<Pass>());
  _passes.back()->renderStamp = renderer->getRenderCount();
  return _passes.back().get();
}

void RenderTexture::begin() { beginInternal(false, 0, Color4F(), 1, 0); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  beginInternal(true, GL_COLOR_BUFFER_BIT, Color4F(r, g, b, a), 1, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
  beginInternal(true, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, Color4F(r, g, b, a), depthValue, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
  beginInternal(true, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, Color4F(r, g, b, a),
                depthValue, stencilValue);
}

void RenderTexture::beginInternal(bool clear, unsigned flags, const Color4F& color, float depth, int stencil) {
  if (_openPass || _beginDepth > 0) {
    log(LogPriority::Error, "engine", "RenderTexture: begin without end");
    return;
  }
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!_queueRenderMode || !renderer) {
    onBegin();
    if (clear) onClear(flags, color, depth, stencil);
    return;
  }
  Pass* pass = takePass(renderer);
  pass->group.init(_globalZOrder);
  renderer->addCommand(&pass->group);
  renderer->pushGroup(pass->group.getRenderQueueID());
  pass->begin.init(_globalZOrder);
  pass->begin.func = [this] { onBegin(); };
  renderer->addCommand(&pass->begin);
  if (clear) {
    pass->clear.init(_globalZOrder);
    pass->clear.func = [this, flags, color, depth, stencil] { onClear(flags, color, depth, stencil); };
    renderer->addCommand(&pass->clear);
  }
  renderer->pushCullingDisabled();
  _openPass = pass;
  _openRenderer = renderer;
}

void RenderTexture::end() {
  if (_openPass) {
    Renderer* renderer = _openRenderer;
    _openPass->end.init(_globalZOrder);
    _openPass->end.func = [this] { onEnd(); };
    renderer->addCommand(&_openPass->end);
    renderer->popGroup();
    renderer->popCullingDisabled();
    _openPass = nullptr;
    _openRenderer = nullptr;
    return;
  }
  if (_beginDepth > 0) {
    onEnd();
    return;
  }
  log(LogPriority::Error, "engine", "RenderTexture: end without begin");
}

void RenderTexture::onBegin() {
  ++_beginDepth;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFbo);
  glGetIntegerv(GL_VIEWPORT, _previousViewport);
  _previousScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  // A clip of the screen does not apply inside the texture.
  if (_previousScissor) glDisable(GL_SCISSOR_TEST);
  MatrixStack& stack = MatrixStack::getInstance();
  stack.push(MatrixStack::Type::PROJECTION);
  if (!_keepMatrix)
    stack.load(MatrixStack::Type::PROJECTION, Mat4::orthographic(0, static_cast<float>(_pixelsWide), 0,
                                                                 static_cast<float>(_pixelsHigh), -1024, 1024));
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glViewport(0, 0, _pixelsWide, _pixelsHigh);
}

void RenderTexture::onClear(unsigned flags, const Color4F& color, float depth, int stencil) {
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  GLint currentFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &currentFbo);
  bool outside = static_cast<unsigned>(currentFbo) != _fbo;
  // clear() outside a begin/end pass still reaches this texture.
  if (outside) glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glClearColor(color.r, color.g, color.b, color.a);
  if (flags & GL_DEPTH_BUFFER_BIT) {
    glDepthMask(GL_TRUE);
    glClearDepthf(depth);
  }
  if (flags & GL_STENCIL_BUFFER_BIT) {
    glStencilMask(0xFF);
    glClearStencil(stencil);
  }
  glClear(flags);
  if (outside) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(currentFbo));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void RenderTexture::onEnd() {
  if (_beginDepth <= 0) return;
  --_beginDepth;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFbo));
  glViewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
  if (_previousScissor) glEnable(GL_SCISSOR_TEST);
  MatrixStack::getInstance().pop(MatrixStack::Type::PROJECTION);
}

void RenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void RenderTexture::clearDepth(float depthValue) {
  beginInternal(true, GL_DEPTH_BUFFER_BIT, _clearColor, depthValue, 0);
  end();
}

void RenderTexture::clearStencil(int stencilValue) {
  beginInternal(true, GL_STENCIL_BUFFER_BIT, _clearColor, 1, stencilValue);
  end();
}

Image* RenderTexture::newImage(bool flipImage) {
  if (!_fbo || _pixelsWide <= 0 || _pixelsHigh <= 0) {
    log(LogPriority::Error, "engine", "RenderTexture: no pixels to read");
    return nullptr;
  }
  size_t row = static_cast<size_t>(_pixelsWide) * 4;
  std::vector<unsigned char> stored(row * _pixelsHigh);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glReadPixels(0, 0, _pixelsWide, _pixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
  GLenum err = glGetError();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (err != GL_NO_ERROR) {
    log(LogPriority::Error, "engine", "RenderTexture: reading pixels failed (GL error 0x%x)", err);
    return nullptr;
  }
  std::vector<unsigned char> pixels;
  if (flipImage) {
    pixels.resize(stored.size());
    for (int y = 0; y < _pixelsHigh; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * row], &stored[static_cast<size_t>(_pixelsHigh - 1 - y) * row], row);
  } else {
    pixels = std::move(stored);
  }
  auto* image = new Image();
  if (!image->initWithRawData(pixels.data(), pixels.size(), _pixelsWide, _pixelsHigh, 8, true)) {
    image->release();
    return nullptr;
  }
  return image;
}

void RenderTexture::textureChanged() {
  if (!_fbo || !_texture) return;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE)
    log(LogPriority::Error, "engine", "RenderTexture: framebuffer incomplete (0x%x) after a texture change", status);
  GLStateCache::invalidate();
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  _modelViewTransform = parentTransform * Mat4::fromAffine(getNodeToParentAffineTransform());
  if (_positionZ != 0) _modelViewTransform = _modelViewTransform * Mat4::translation(0, 0, _positionZ);
  uint32_t flags = parentFlags | FLAGS_TRANSFORM_DIRTY;
  // The texture is painted before it is shown, so a frame shows its own drawing.
  draw(renderer, _modelViewTransform, flags);
  if (_sprite) {
    // Over the content size whatever the texture's own size.
    _sprite->setScaleX(_contentSize.width / static_cast<float>(_pixelsWide));
    _sprite->setScaleY(_contentSize.height / static_cast<float>(_pixelsHigh));
    _sprite->visit(renderer, _modelViewTransform, flags);
  }
}

void RenderTexture::draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t flags) {
  if (!_autoDraw || !renderer) return;
  bool clear = _clearFlags != 0;
  beginInternal(clear, _clearFlags, _clearColor, _clearDepth, _clearStencil);
  // Children are placed in the texture: node units of the content size onto texture pixels.
  Mat4 toPixels = Mat4::scale(_contentSize.width > 0 ? _pixelsWide / _contentSize.width : 1,
                              _contentSize.height > 0 ? _pixelsHigh / _contentSize.height : 1, 1);
  sortAllChildren();
  for (Node* child : _children)
    if (child != _sprite) child->visit(renderer, toPixels, flags);
  end();
}

}  // namespace engine
