/*
 * Turns figures into runs of brush stamps. The public draw calls open a step with beginDraw, break
 * curves into short lines, and pass these to _drawLine, which picks evenly spaced points and has
 * _visitSprite place, tint, turn and scale a sprite at each. lastPoint and firstStep carry the
 * spacing from one line to the next while stepDepth stays above 0. A stroke between
 * beginDrawContinuousLine and endDrawContinuousLine holds one step open, so its separate draw
 * calls space their stamps as a single run. Colour, size and blend setters write to the whole
 * sprite pool, because pooled sprites are reused without being copied again.
 */
#include "framework/canvas/ZKPen.h"

#include <cmath>
#include <array>
#include <cstdlib>
#include <random>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "framework/canvas/ZKCanvas.h"
#include "framework/canvas/ZKPenSprite.h"
#include "framework/utils/ZKUtils.h"

using engine::Vec2;

namespace {
// Marks lastPoint as unset: no line has been handled since the outermost step opened.
const Vec2 kNoPoint(-99999, -99999);
Vec2 bezierPoint(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
  float u = 1 - t;
  return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}
}  // namespace

ZKPen* ZKPen::create(const std::string& file) {
  auto* pen = new ZKPen();
  if (!pen->initWithFile(file)) {
    delete pen;
    return nullptr;
  }
  pen->autorelease();
  return pen;
}

// The sprite is not a child of the pen, so the retain here keeps it alive until the destructor
// releases it. It is also entry 0 of the pool, the one the getters read. backupColor starts as the
// sprite's own colour, so a restore without an earlier backup has a defined result.
bool ZKPen::initWithFile(const std::string& file) {
  if (!Node::init()) return false;
  penSprite = ZKPenSprite::create(file);
  if (penSprite == nullptr) {
    engine::log(engine::LogPriority::Error, "ZKPen", "create: no brush picture \"%s\"", file.c_str());
    return false;
  }
  penSprite->retain();
  penSprites.push_back(penSprite);
  fileName = file;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  backupColor = penSprite->getColor();
  return true;
}

ZKPen::~ZKPen() {
  for (ZKPenSprite* sprite : penSprites) sprite->release();
}

// The empty override also keeps child nodes, such as the inner pen of ZKPenDouble, out of the
// scene pass.
void ZKPen::visit(engine::Renderer*, const engine::Mat4&, uint32_t) {}

// --- Drawing steps ---

void ZKPen::beginDrawStep() {
  // Only the outermost step forgets the last stamp. Nested steps keep it, which is how consecutive
  // lines share their spacing.
  if (stepDepth++ == 0) {
    lastPoint = kNoPoint;
    firstStep = true;
  }
}

void ZKPen::endDrawStep() {
  if (stepDepth > 0) --stepDepth;
}

// Within a stroke that has its own render texture, the texture is opened here and closed in
// endDraw, so the two must be paired. Outside a stroke the stamps go to whatever target the caller
// has open.
void ZKPen::beginDraw() {
  if (lineRender && drawingContinuousLine) {
    lineRender->setQueueRenderMode(ZKCanvas::isUseRenderQueueMode());
    lineRender->begin();
  }
  beginDrawStep();
}

void ZKPen::endDraw() {
  if (lineRender && drawingContinuousLine) {
    lineRender->end();
    lineRender->setQueueRenderMode(true);
  }
  endDrawStep();
}

void ZKPen::beginDrawContinuousLine() {
  drawingContinuousLine = true;
  autoRotatePending = penAutoRotate;
  // Dropping the depth to 0 first forces a fresh run even if an earlier step is still open. The
  // step opened next stays open until endDrawContinuousLine, so the drawLine calls in between nest
  // inside it.
  stepDepth = 0;
  beginDrawStep();
}

void ZKPen::endDrawContinuousLine() {
  // With auto-rotation, a stroke that never got as long as one draw step has no direction and so
  // no stamp yet. It gets a single stamp here, turned towards a random nearby point.
  // drawingContinuousLine must still be true at this point, or beginDraw would not open the
  // stroke's texture.
  if (autoRotatePending && lastPoint != kNoPoint) {
    beginDraw();
    _visitSprite(lastPoint, lastPoint,
                 lastPoint + Vec2(float(ZKUtils::randomInt(10)), float(ZKUtils::randomInt(10))));
    autoRotatePending = false;
    endDraw();
  }
  drawingContinuousLine = false;
  endDrawStep();
}

// --- Stamps, lines and curves ---

void ZKPen::_visitSprite(const Vec2& position, const Vec2& from, const Vec2& to) {
  ZKPenSprite* sprite = penSprite;
  if (ZKCanvas::isUseRenderQueueMode()) {
    // A queued stamp keeps its sprite until the batch renders, so each stamp needs its own.
    ++batchIndex;
    // The pool grows to the largest number of stamps queued between two calls of resetBatchIndex,
    // and after a reset the same sprites are used again from entry 0.
    if (batchIndex >= int(penSprites.size())) {
      ZKPenSprite* copy = ZKPenSprite::createWithTexture(penSprite->getTexture());
      if (copy == nullptr) return;
      copy->setScale(penSprite->getScale());
      copy->setOpacity(penSprite->getOpacity());
      copy->setColor(penSprite->getColor());
      copy->setRotation(penSprite->getRotation());
      copy->setBlendFunc(penSprite->getBlendFunc());
      copy->retain();
      penSprites.push_back(copy);
    }
    sprite = penSprites[size_t(batchIndex)];
  }
  sprite->setPosition(position);
  if (randomPenColorEveryPoint)
    sprite->setColor(getPenRandomColor());
  else if (smoothPenColorEveryPoint)
    sprite->setColor(getNextSmoothPenColor());
  if (randomRotate) {
    // A range of 0 means no turn at all (a modulo by 0 otherwise).
    int range = std::abs(randomRotateRange);
    // Gives whole degrees from 1 - range up to range: a range of 30 yields 30 minus 0 to 59, that
    // is -29 to 30.
    sprite->setRotation(range == 0 ? 0.0f : float(range - int(lrand48() % (2 * range))));
  } else if (penAutoRotate) {
    sprite->setRotation(-ZKUtils::radianToDegree(ZKUtils::twoPointRadianNormal(to, from)));
  }
  if (penSizeMin != penSizeMax) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    sprite->setScale(penSizeMin + u(ZKUtils::randomEngine()) * (penSizeMax - penSizeMin));
  }
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  // A queued stamp needs a renderer to take its command, while the immediate path in
  // ZKPenSprite::draw does not use one.
  if (renderer != nullptr || !ZKCanvas::isUseRenderQueueMode()) sprite->visit(renderer, engine::Mat4::IDENTITY, 0);
}

// Measures from the last stamp, not from `from`, which only counts on the first line of a step.
// With a draw step of 10, a first line from x 0 to 25 stamps at 0, 10 and 20; a next line to 28 is
// too short and returns false, and one to 32 stamps at 30.
bool ZKPen::_drawLine(const Vec2& from, const Vec2& to) {
  Vec2 start = lastPoint;
  if (firstStep) {
    start = from;
    lastPoint = from;
  }
  float d = start.distance(to);
  if (d < float(drawStep)) {
    if (!firstStep) return false;
    // An auto-rotating brush has no direction yet on so short a line, so only the point is
    // remembered and the stamp waits.
    if (!penAutoRotate) _visitSprite(to, start, to);
    lastPoint = to;
  } else {
    // Starting at 0 stamps the start point itself. Later lines skip it, as it already carries a
    // stamp, and an auto-rotating brush leaves it to the pending stamp below. d is at least
    // drawStep here, so the division by d is sound.
    float c = (firstStep && !penAutoRotate) ? 0.0f : float(drawStep);
    while (c <= d) {
      Vec2 p = start + (to - start) * (c / d);
      // The first stamp of an auto-rotating stroke is laid late, once p gives it a direction.
      if (autoRotatePending) {
        _visitSprite(start, start, p);
        autoRotatePending = false;
      }
      _visitSprite(p, lastPoint, p);
      lastPoint = p;
      c += float(drawStep);
    }
  }
  firstStep = false;
  return true;
}

void ZKPen::_drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  // One sample for about 4 units of the control polygon: legs of 10, 10 and 10 give 30 / 4 = 7
  // samples. _drawLine then thins them to the draw step.
  int n = int(p0.distance(c1) + c1.distance(c2) + c2.distance(p3)) / 4;
  Vec2 previous = p0;
  // A curve of no length is only its end point (1 / n otherwise).
  for (int k = 0; k < n; ++k) {
    Vec2 p = bezierPoint(p0, c1, c2, p3, float(k) / float(n));
    if (_drawLine(previous, p)) previous = p;
  }
  _drawLine(previous, p3);
}

// Raises the quadratic to the cubic of the same shape. For points (0,0), (30,60) and (60,0) the
// control points become (20,40) and (40,40).
void ZKPen::_drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
  Vec2 c1 = p0 + (c - p0) * (2.0f / 3.0f);
  Vec2 c2 = c1 + (p2 - p0) * (1.0f / 3.0f);
  _drawBezier(p0, c1, c2, p2);
}

bool ZKPen::drawLine(const Vec2& from, const Vec2& to) {
  beginDraw();
  bool drew = _drawLine(from, to);
  endDraw();
  return drew;
}

void ZKPen::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  beginDraw();
  _drawBezier(p0, c1, c2, p3);
  endDraw();
}

void ZKPen::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
  beginDraw();
  _drawQuadraticBezier(p0, c, p2);
  endDraw();
}

// out[0] is the control point on the side of prev, out[1] the one on the side of next. Both lie on
// a line through cur parallel to prev-next, so the curves meeting at cur share a tangent. When k
// is 0 it comes from the angle at cur; 15 degrees or less leaves it 0, which puts both points on
// cur and keeps the corner sharp.
void ZKPen::computeControlPoint(const Vec2& prev, const Vec2& cur, const Vec2& next, Vec2 out[2], float k) {
  if (k == 0) {
    float a = ZKUtils::subDegree(ZKUtils::twoPointDegreeNormal(prev, cur), ZKUtils::twoPointDegreeNormal(next, cur));
    k = a <= 15 ? 0.0f : a >= 135 ? 1.0f / 3.0f : (a - 15) / 90 * (1.0f / 3.0f);
  }
  float d1 = cur.distance(prev);
  float d2 = next.distance(cur);
  // Coincident points give no length to share out (a division by 0 otherwise).
  float g = d1 + d2 > 0 ? k * d1 / (d1 + d2) : 0.0f;
  // The nearer neighbour gets the shorter handle: with k 0.4 and distances 10 and 30, g is 0.1 and
  // h is 0.3.
  float h = k - g;
  out[0] = cur + (prev - next) * g;
  out[1] = cur - (prev - next) * h;
}

void ZKPen::drawSmoothLine(const std::vector<Vec2>& points, float k) {
  size_t n = points.size();
  if (n == 0) return;
  if (n == 1) {
    drawLine(points[0], points[0]);
    return;
  }
  if (n == 2) {
    drawLine(points[0], points[1]);
    return;
  }
  // One step around all the pieces keeps the stamp spacing even across their joints.
  beginDraw();
  // On an open line the first and last pieces have a control point at one end only, so they are
  // quadratic. With three points the cubic loop does not run.
  if (points.front() != points.back()) {
    std::vector<std::array<Vec2, 2>> cps(n);
    for (size_t i = 1; i + 1 < n; ++i) computeControlPoint(points[i - 1], points[i], points[i + 1], cps[i].data(), k);
    _drawQuadraticBezier(points[0], cps[1][0], points[1]);
    for (size_t i = 1; i + 2 < n; ++i) _drawBezier(points[i], cps[i][1], cps[i + 1][0], points[i + 1]);
    _drawQuadraticBezier(points[n - 2], cps[n - 2][1], points[n - 1]);
  } else {
    // Equal first and last points mean a closed loop. Indices wrap modulo m, so the seam is as
    // smooth as the other points.
    size_t m = n - 1;  // distinct points of the loop
    std::vector<std::array<Vec2, 2>> cps(m);
    for (size_t i = 0; i < m; ++i)
      computeControlPoint(points[(i + m - 1) % m], points[i], points[(i + 1) % m], cps[i].data(), k);
    for (size_t i = 0; i < m; ++i) _drawBezier(points[i], cps[i][1], cps[(i + 1) % m][0], points[(i + 1) % m]);
  }
  endDraw();
}

// --- Brush settings ---

void ZKPen::setPenSize(float size) {
  // A fixed size also ends random sizing, since _visitSprite rolls a scale only while the two
  // limits differ.
  penSizeMin = penSizeMax = size;
  for (ZKPenSprite* sprite : penSprites) sprite->setScale(size);
}

float ZKPen::getPenSize() const { return penSprite->getScale(); }

void ZKPen::setRandomPenSize(float min, float max) {
  penSizeMin = min;
  penSizeMax = max;
  if (min == max) setPenSize(min);
}

void ZKPen::setDrawStep(int step) {
  // _drawLine advances by this step, so 0 would keep its loop from ending.
  if (step > 0) drawStep = step;
}

void ZKPen::setPenColor(const engine::Color3B& color) {
  for (ZKPenSprite* sprite : penSprites) sprite->setColor(color);
}
engine::Color3B ZKPen::getPenColor() const { return penSprite->getColor(); }
void ZKPen::setPenOpacity(uint8_t opacity) {
  for (ZKPenSprite* sprite : penSprites) sprite->setOpacity(opacity);
}
uint8_t ZKPen::getPenOpacity() const { return penSprite->getOpacity(); }
void ZKPen::setPenRotate(float degrees) {
  for (ZKPenSprite* sprite : penSprites) sprite->setRotation(degrees);
}
float ZKPen::getPenRotation() const { return penSprite->getRotation(); }
void ZKPen::setPenBlendMode(const engine::BlendFunc& blend) {
  for (ZKPenSprite* sprite : penSprites) sprite->setBlendFunc(blend);
}
engine::BlendFunc ZKPen::getPenBlendMode() const { return penSprite->getBlendFunc(); }

void ZKPen::setPenEraserMode(bool on) {
  // Erasing multiplies what is there by 1 - stamp alpha, so an alpha of 0.25 leaves 75 percent.
  // Switching it off sets the premultiplied-alpha blend, not the blend used before.
  setPenBlendMode(on ? engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA} : engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

void ZKPen::setAntiAliasTexParameters() {
  if (penSprite->getTexture()) penSprite->getTexture()->setAntiAliasTexParameters();
}

float ZKPen::getPenTextureSize() const {
  engine::Size s = penSprite->getContentSize();
  return std::max(s.width * std::abs(penSprite->getScaleX()), s.height * std::abs(penSprite->getScaleY()));
}

ZKPen* ZKPen::clone() {
  ZKPen* pen = ZKPen::create(fileName);
  if (pen == nullptr) return nullptr;
  pen->setPenSize(getPenSize());
  // Must follow setPenSize, which collapses the random range to one value.
  pen->setRandomPenSize(penSizeMin, penSizeMax);
  pen->setPenColor(getPenColor());
  pen->setPenOpacity(getPenOpacity());
  pen->setPenRotate(getPenRotation());
  pen->setPenBlendMode(getPenBlendMode());
  pen->setDrawStep(drawStep);
  return pen;
}

// --- Colours ---

engine::Color3B ZKPen::getPenRandomColor() const {
  if (!penColors.empty()) return penColors[size_t(ZKUtils::randomInt(int(penColors.size())))];
  return engine::Color3B(uint8_t(ZKUtils::randomInt(256)), uint8_t(ZKUtils::randomInt(256)),
                         uint8_t(ZKUtils::randomInt(256)));
}

void ZKPen::randomPenColor() {
  if (smoothPenColorEveryPoint)
    randomSmoothPenColor();
  else
    setPenColor(getPenRandomColor());
}

void ZKPen::setSmoothPenColorEveryPoint(bool on, int steps) {
  smoothPenColorEveryPoint = on;
  // 0 steps would divide by 0 in every gradient colour.
  smoothSteps = steps < 1 ? 1 : steps;
  if (on) randomSmoothPenColor();
}

void ZKPen::randomSmoothPenColor() {
  setSmoothPenColor(ZKUtils::randomInt(int(penColors.size())), ZKUtils::randomInt(smoothSteps));
}

// Blends from colour `index` to the one after it, the last leading back to the first. The sum is
// done in int so that a falling channel works: from 200 to 100, step 1 of 4 gives 175. An empty
// list gives white.
engine::Color3B ZKPen::smoothColorAt(int index, int step) const {
  if (penColors.empty()) return engine::Color3B(255, 255, 255);
  int count = int(penColors.size());
  const engine::Color3B& a = penColors[size_t(index % count)];
  const engine::Color3B& b = penColors[size_t((index + 1) % count)];
  auto mixChannel = [&](uint8_t x, uint8_t y) { return uint8_t(int(x) + (int(y) - int(x)) * step / smoothSteps); };
  return engine::Color3B(mixChannel(a.r, b.r), mixChannel(a.g, b.g), mixChannel(a.b, b.b));
}

engine::Color3B ZKPen::getNextSmoothPenColor() {
  if (penColors.empty()) return engine::Color3B(255, 255, 255);
  // Steps run from 0 to smoothSteps inclusive. The last step equals step 0 of the next index, so a
  // list colour is returned twice in a row.
  if (++smoothStep > smoothSteps) {
    smoothStep = 0;
    smoothIndex = (smoothIndex + 1) % int(penColors.size());
  }
  return smoothColorAt(smoothIndex, smoothStep);
}

void ZKPen::setSmoothPenColor(int index, int step) {
  int count = int(penColors.size());
  // A step beyond one gradient moves the index on: with 4 steps and 3 colours, index 0 and step 10
  // become index 2 and step 2.
  if (count > 0 && std::abs(step) > smoothSteps) {
    index = ((step / smoothSteps + index) % count + count) % count;
    step = step % smoothSteps;
    if (step <= 0) step += smoothSteps;
  }
  // The second modulo brings a negative index into range: -1 of 3 colours becomes 2.
  smoothIndex = count > 0 ? ((index % count) + count) % count : 0;
  smoothStep = step;
  setPenColor(smoothColorAt(smoothIndex, smoothStep));
}

// The gradient position is saved with the colour, so that after a restore the gradient goes on
// from where it was.
void ZKPen::backupPenColor() {
  backupColor = getPenColor();
  backupSmoothIndex = smoothIndex;
  backupSmoothStep = smoothStep;
}

void ZKPen::restorePenColor() {
  setPenColor(backupColor);
  smoothIndex = backupSmoothIndex;
  smoothStep = backupSmoothStep;
}
