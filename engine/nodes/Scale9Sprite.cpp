/*
 * Builds up to nine textured quads from one picture and submits them as a single batch. The init
 * methods that load a picture end in setFrame(), which takes references to the frame and its
 * texture and resets the sizes. Changes to insets, size, switch, state or colour only mark the
 * quads dirty, and rebuild() recomputes them when draw() or getQuads() next asks. Insets are
 * measured in the picture from its top-left corner, while the quads are in node space with y up,
 * so rebuild() has to turn the rows over.
 */
#include "engine/nodes/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
const char* const kGrayProgramName = "ShaderUIGrayScale";
// The alpha passes through unchanged. The weighted sum is linear, so premultiplied input gives
// correctly premultiplied grey.
const char* const kGrayFragment = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  vec4 c = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(g, g, g, c.a);
}
)";
}  // namespace

// The program is looked up by name first and compiled only on a miss, so all grey sprites share
// it. Returns null when it cannot be built, and draw() then falls back to the texture's own
// program.
GLProgramState* Scale9Sprite::grayProgramState() {
  GLProgramCache* cache = GLProgramCache::getInstance();
  GLProgram* program = cache->getGLProgram(kGrayProgramName);
  if (!program) {
    program = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kGrayFragment);
    if (!program) return nullptr;
    cache->addGLProgram(program, kGrayProgramName);
  }
  return GLProgramState::getOrCreateWithGLProgram(program);
}

Scale9Sprite* Scale9Sprite::create() {
  auto* s = new Scale9Sprite();
  if (!s->init()) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  auto* s = new Scale9Sprite();
  if (!s->init() || !s->initWithFile(file)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
  auto* s = new Scale9Sprite();
  if (!s->init() || !s->initWithFile(file, rect)) {
    delete s;
    return nullptr;
  }
  // Loading from a file leaves the insets as they were, so the caller's are applied separately.
  s->setCapInsets(capInsets);
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
  auto* s = new Scale9Sprite();
  if (!s->init() || !s->initWithFile(capInsets, file)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  auto* s = new Scale9Sprite();
  if (!s->init() || !s->initWithSpriteFrame(frame, capInsets)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  auto* s = new Scale9Sprite();
  if (!s->init() || !s->initWithSpriteFrameName(name, capInsets)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scale9Sprite::~Scale9Sprite() {
  if (_frame) _frame->release();
  if (_texture) _texture->release();
}

bool Scale9Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Scale9Sprite::initWithFile(const std::string& file) {
  Texture2D* t = TextureCache::getInstance()->addImage(file);
  if (!t) return false;
  // The zero rectangle is ignored here, because the last argument tells setFrame() to keep the
  // current insets.
  return setFrame(SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize())), Rect::ZERO, true);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
  Texture2D* t = TextureCache::getInstance()->addImage(file);
  if (!t) return false;
  // A rectangle without a positive width and height stands for the whole picture.
  Rect r = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2::ZERO, t->getContentSize());
  return setFrame(SpriteFrame::createWithTexture(t, r), Rect::ZERO, true);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
  if (!initWithFile(file)) return false;
  setCapInsets(capInsets);
  return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) {
    log(LogPriority::Error, "engine", "Scale9Sprite: no sprite frame");
    return false;
  }
  // Unlike loading from a file, this replaces the insets; the default argument therefore brings
  // back the cut in thirds.
  return setFrame(frame, capInsets, false);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) return false;  // logged by the cache
  return setFrame(frame, capInsets, false);
}

// Both checks come before the first change, so a failed call leaves the node as it was.
bool Scale9Sprite::setFrame(SpriteFrame* frame, const Rect& capInsets, bool keepInsets) {
  if (!frame) return false;
  Texture2D* texture = frame->getTexture();
  if (!texture) return false;  // logged by the cache
  // The new objects are retained before the old ones are released, since the same frame or texture
  // may be set again and could otherwise be freed in between.
  frame->retain();
  texture->retain();
  if (_frame) _frame->release();
  if (_texture) _texture->release();
  _frame = frame;
  _texture = texture;
  _rect = frame->getRect();
  _rotated = frame->isRotated();
  // The rectangle's size counts as the picture's size; a frame's trim offset and untrimmed size
  // are not used here.
  _originalSize = _rect.size;
  if (!keepInsets) _capInsets = capInsets;
  // This replaces a blend function set earlier, so a custom one has to be set after the picture.
  _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
  Node::setContentSize(_originalSize);
  _dirty = true;
  return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  _capInsets = capInsets;
  _dirty = true;
}

void Scale9Sprite::setInsetLeft(float v) {
  // The right inset is derived from origin and width, so it must be read before the origin moves.
  // With a width of 100 and insets of 20 and 30, setting the left one to 40 keeps 30 on the right
  // and leaves a centre of 30; read afterwards, the right inset would come out as 10.
  float right = getInsetRight();
  _capInsets.origin.x = v;
  _capInsets.size.width = _originalSize.width - v - right;
  _dirty = true;
}

void Scale9Sprite::setInsetTop(float v) {
  float bottom = getInsetBottom();
  _capInsets.origin.y = v;
  _capInsets.size.height = _originalSize.height - v - bottom;
  _dirty = true;
}

void Scale9Sprite::setInsetRight(float v) {
  // The origin stays, so the left inset is unaffected and only the centre's width absorbs the
  // change.
  _capInsets.size.width = _originalSize.width - _capInsets.origin.x - v;
  _dirty = true;
}

void Scale9Sprite::setInsetBottom(float v) {
  _capInsets.size.height = _originalSize.height - _capInsets.origin.y - v;
  _dirty = true;
}

void Scale9Sprite::setContentSize(const Size& size) {
  Node::setContentSize(size);
  _dirty = true;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
  _scale9Enabled = enabled;
  _dirty = true;
}

void Scale9Sprite::setState(State state) {
  _state = state;
  _dirty = true;
}

const std::vector<V3F_C4B_T2F_Quad>& Scale9Sprite::getQuads() {
  if (_dirty) rebuild();
  return _quads;
}

// Maps a point of the upright picture, measured from its top-left corner, to texture coordinates.
// For a turned frame at (10, 20) with size 40 x 30, the picture's corner (0, 0) lies at texel (40,
// 20), the top right of the stored area.
Vec2 Scale9Sprite::texturePoint(float px, float py) const {
  float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
  // Turned frames lie a quarter clockwise in the texture: the picture's left edge is its top.
  if (_rotated) return Vec2((_rect.origin.x + _rect.size.height - py) / tw, (_rect.origin.y + px) / th);
  return Vec2((_rect.origin.x + px) / tw, (_rect.origin.y + py) / th);
}

void Scale9Sprite::rebuild() {
  _dirty = false;
  _quads.clear();
  if (!_texture || _originalSize.width <= 0 || _originalSize.height <= 0) return;
  const float W0 = _originalSize.width, H0 = _originalSize.height;
  const float W = _contentSize.width, H = _contentSize.height;
  if (W <= 0 || H <= 0) return;
  // Source cuts of the picture (x from the left, y from the top) and where they land (y up).
  float sx[4], sy[4], dx[4], dy[4];
  if (_scale9Enabled) {
    Rect in = _capInsets.equals(Rect::ZERO) ? Rect(W0 / 3, H0 / 3, W0 / 3, H0 / 3) : _capInsets;
    // Clamping the origin first and then the size to what remains keeps the four cuts in ascending
    // order and the right and bottom caps from going negative, whatever insets were set.
    float left = std::clamp(in.origin.x, 0.0f, W0);
    float top = std::clamp(in.origin.y, 0.0f, H0);
    float cw = std::clamp(in.size.width, 0.0f, W0 - left), ch = std::clamp(in.size.height, 0.0f, H0 - top);
    float right = W0 - left - cw, bottom = H0 - top - ch;
    sx[0] = 0, sx[1] = left, sx[2] = left + cw, sx[3] = W0;
    sy[0] = 0, sy[1] = top, sy[2] = top + ch, sy[3] = H0;
    // Caps of 30 and 30 on a width of 40 get the factor 2/3 and become 20 each. Both inner cuts
    // then meet at 20, and the empty centre column is skipped below.
    float fx = left + right > W && left + right > 0 ? W / (left + right) : 1.0f;
    float fy = top + bottom > H && top + bottom > 0 ? H / (top + bottom) : 1.0f;
    dx[0] = 0, dx[1] = left * fx, dx[2] = W - right * fx, dx[3] = W;
    dy[0] = H, dy[1] = H - top * fy, dy[2] = bottom * fy, dy[3] = 0;  // picture rows from the top
  } else {
    // Doubling the outer cuts makes the border rows and columns empty, so the same loop emits just
    // the middle cell, stretched over the whole content size.
    sx[0] = sx[1] = 0, sx[2] = sx[3] = W0;
    sy[0] = sy[1] = 0, sy[2] = sy[3] = H0;
    dx[0] = dx[1] = 0, dx[2] = dx[3] = W;
    dy[0] = dy[1] = H, dy[2] = dy[3] = 0;
  }
  uint8_t a = _displayedOpacity;
  bool pre = _texture->hasPremultipliedAlpha();
  auto mul = [](int x, int y) { return static_cast<uint8_t>(x * y / 255); };
  // Premultiplied textures need the vertex colour scaled by the opacity as well: 200 at opacity
  // 128 becomes 100. Otherwise only the alpha carries the opacity.
  Color4B c(pre ? mul(_displayedColor.r, a) : _displayedColor.r, pre ? mul(_displayedColor.g, a) : _displayedColor.g,
            pre ? mul(_displayedColor.b, a) : _displayedColor.b, a);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float x0 = dx[col], x1 = dx[col + 1], yTop = dy[row], yBottom = dy[row + 1];
      // Cells without area produce no quad, so the number of quads varies and may be zero.
      if (x1 - x0 <= 0 || yTop - yBottom <= 0) continue;
      V3F_C4B_T2F_Quad q;
      auto uv = [&](int ci, int ri) {
        Vec2 t = texturePoint(sx[ci], sy[ri]);
        return Tex2F{t.x, t.y};
      };
      q.tl = {Vec3(x0, yTop, 0), c, uv(col, row)};
      q.tr = {Vec3(x1, yTop, 0), c, uv(col + 1, row)};
      q.bl = {Vec3(x0, yBottom, 0), c, uv(col, row + 1)};
      q.br = {Vec3(x1, yBottom, 0), c, uv(col + 1, row + 1)};
      _quads.push_back(q);
    }
  }
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || !_texture) return;
  if (_dirty) rebuild();
  if (_quads.empty()) return;
  if (!renderer->checkVisibility(transform, _contentSize)) return;
  GLProgramState* state = nullptr;
  if (_state == State::GRAY) state = grayProgramState();
  if (!state) state = GLProgramState::getOrCreateWithGLProgram(_texture->getGLProgram());
  if (!state) return;
  // The command is given a pointer into _quads, so the array has to be up to date before this
  // point.
  _command.init(_globalZOrder, _texture, state, _blendFunc, _quads.data(), static_cast<int>(_quads.size()), transform,
                flags);
  renderer->addCommand(&_command);
}

}  // namespace engine
