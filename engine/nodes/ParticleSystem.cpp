/*
 * Simulates a particle emitter: it loads settings and a picture from a property list, then on each
 * update emits, moves and retires particles. Living particles fill the front of one preallocated
 * array, up to the particle count; emission appends there, and a death moves the last living one
 * into the gap. initParticle draws start and end values and turns their difference into rates per
 * second, which update applies step by step. drawPositionOf then corrects for the emitter's own
 * movement. The blend factors must be in place before setTexture, which may adjust them to the
 * picture.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DataCodec.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
float num(const ValueMap& d, const char* key, float fallback = 0) {
  auto it = d.find(key);
  return it == d.end() ? fallback : it->second.asFloat();
}

// Settings that become whole numbers are read wide and range-checked first: a cast of a value
// its type cannot hold (or of a NaN) is undefined.
double wide(const ValueMap& d, const char* key, double fallback) {
  auto it = d.find(key);
  return it == d.end() ? fallback : it->second.asDouble();
}

Color4F color(const ValueMap& d, const char* prefix) {
  std::string p(prefix);
  return Color4F(num(d, (p + "Red").c_str()), num(d, (p + "Green").c_str()), num(d, (p + "Blue").c_str()),
                 num(d, (p + "Alpha").c_str()));
}

// The argument order matters for a NaN: std::max returns its first argument when the comparison
// fails, so a NaN comes out as 0.
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // The slash stays on, so a file name can be appended directly: "a/b/c.plist" gives "a/b/". A
  // path without a slash gives an empty folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

unsigned nextSeed() {
  static unsigned counter = 0;
  // Systems get different seeds from a fixed sequence, so they don't mirror each other, yet a run
  // that creates them in the same order gets the same numbers.
  return 0x2545F491u + 7919u * counter++;
}
}  // namespace

ParticleSystem::ParticleSystem() {
  _rng.seed(nextSeed());
  _anchorPoint = Vec2(0.5f, 0.5f);
  _anchorPointInPoints = Vec2::ZERO;
  _ignoreAnchorPointForPosition = true;
}

ParticleSystem::~ParticleSystem() {
  if (_texture) _texture->release();
}

float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_rng); }

bool ParticleSystem::initWithTotalParticles(int count) {
  if (!Node::init()) return false;
  setTotalParticles(count);
  // Active, but update emits nothing while the emission rate is still its default of 0.
  _isActive = true;
  return true;
}

void ParticleSystem::setTotalParticles(int count) {
  _totalParticles = std::max(0, count);
  // Shrinking cuts off the living particles past the new end, and the count is lowered to match.
  // The resize may also move the array, so references to particles don't survive this call.
  _particles.resize(static_cast<size_t>(_totalParticles));
  _particleCount = std::min(_particleCount, _totalParticles);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  FileUtils* fu = FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(plistFile);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "ParticleSystem: particle list not found: %s", plistFile.c_str());
    return false;
  }
  // Stored before the settings are read, because initWithDictionary uses it in its log lines and
  // in the cache key of an embedded picture.
  _plistFile = full;
  ValueMap dict = fu->getValueMapFromFile(full);
  if (dict.empty()) {
    log(LogPriority::Error, "engine", "ParticleSystem: %s holds no particle settings", full.c_str());
    return false;
  }
  return initWithDictionary(dict, folderOf(full));
}

// Members are written as the settings are read, so a failure further down, such as an unknown
// emitter type or no picture, leaves the system partly filled in. A caller that gets false must
// discard it.
bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& folder) {
  const char* name = _plistFile.empty() ? "(dictionary)" : _plistFile.c_str();
  double count = wide(d, "maxParticles", 0);
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused as
  // well.
  if (!(count >= 1 && count < 100001)) {  // 1 to 100000 once truncated
    log(LogPriority::Error, "engine", "ParticleSystem: %s: \"maxParticles\" %g is out of range", name, count);
    return false;
  }
  double blend[2] = {wide(d, "blendFuncSource", 1), wide(d, "blendFuncDestination", 0x0303)};
  for (int i = 0; i < 2; ++i) {
    if (!(blend[i] >= 0 && blend[i] < 4294967296.0)) {
      log(LogPriority::Error, "engine", "ParticleSystem: %s: \"%s\" %g is not a blend factor", name,
          i == 0 ? "blendFuncSource" : "blendFuncDestination", blend[i]);
      return false;
    }
  }
  if (!initWithTotalParticles(static_cast<int>(count))) return false;
  _angle = num(d, "angle");
  _angleVar = num(d, "angleVariance");
  _duration = num(d, "duration", DURATION_INFINITY);
  _blendFunc.src = static_cast<unsigned>(blend[0]);
  _blendFunc.dst = static_cast<unsigned>(blend[1]);
  _startColor = color(d, "startColor");
  _startColorVar = color(d, "startColorVariance");
  _endColor = color(d, "finishColor");
  _endColorVar = color(d, "finishColorVariance");
  _startSize = num(d, "startParticleSize");
  _startSizeVar = num(d, "startParticleSizeVariance");
  _endSize = num(d, "finishParticleSize");
  _endSizeVar = num(d, "finishParticleSizeVariance");
  // The list's source position becomes the node's own position; _sourcePosition, the emission
  // point inside the node, is left as it was.
  setPosition(Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony")));
  _posVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
  _startSpin = num(d, "rotationStart");
  _startSpinVar = num(d, "rotationStartVariance");
  _endSpin = num(d, "rotationEnd");
  _endSpinVar = num(d, "rotationEndVariance");
  double type = wide(d, "emitterType", 0);
  if (!(type > -1 && type < 2)) {  // 0 or 1 once truncated
    log(LogPriority::Error, "engine", "ParticleSystem: %s: unknown \"emitterType\" %g", name, type);
    return false;
  }
  _mode = static_cast<int>(type) == 0 ? Mode::GRAVITY : Mode::RADIUS;
  double place = wide(d, "positionType", 0);
  int positionType = place > -1 && place < 3 ? static_cast<int>(place) : 0;  // others are free
  _positionType = positionType == 1 ? PositionType::RELATIVE
                  : positionType == 2 ? PositionType::GROUPED
                                      : PositionType::FREE;
  _gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
  _speed = num(d, "speed");
  _speedVar = num(d, "speedVariance");
  _radialAccel = num(d, "radialAcceleration");
  _radialAccelVar = num(d, "radialAccelVariance");
  _tangentialAccel = num(d, "tangentialAcceleration");
  _tangentialAccelVar = num(d, "tangentialAccelVariance");
  auto rid = d.find("rotationIsDir");
  _rotationIsDir = rid != d.end() && rid->second.asBool();
  // In radius mode particles travel from the list's maximum radius to its minimum, so the maximum
  // is the start value.
  _startRadius = num(d, "maxRadius");
  _startRadiusVar = num(d, "maxRadiusVariance");
  _endRadius = num(d, "minRadius");
  _endRadiusVar = num(d, "minRadiusVariance");
  _rotatePerSecond = num(d, "rotatePerSecond");
  _rotatePerSecondVar = num(d, "rotatePerSecondVariance");
  _life = num(d, "particleLifespan");
  _lifeVar = num(d, "particleLifespanVariance");
  // Without a rate in the list, one is chosen that about fills the system over one lifespan: 100
  // particles living 2 seconds give 50 per second. A lifespan of 0 gives rate 0, which avoids the
  // division and emits nothing.
  _emissionRate = d.count("emissionRate") ? num(d, "emissionRate")
                  : _life > 0                ? static_cast<float>(_totalParticles) / _life
                                             : 0;
  // Only the sign of the setting counts; it becomes a factor of 1 or -1 on the vertical direction.
  _yCoordFlipped = num(d, "yCoordFlipped", 1) < 0 ? -1.0f : 1.0f;

  // The picture: the named file when it exists, else the embedded data.
  std::string textureName;
  auto tn = d.find("textureFileName");
  if (tn != d.end()) textureName = tn->second.asString();
  Texture2D* texture = nullptr;
  FileUtils* fu = FileUtils::getInstance();
  if (!textureName.empty()) {
    std::string path = FileUtils::isAbsolutePath(textureName) ? textureName : folder + textureName;
    if (!fu->isFileExist(path)) path = textureName;  // the search paths may know it
    if (fu->isFileExist(path)) texture = TextureCache::getInstance()->addImage(path);
  }
  if (!texture) {
    // Embedded data has no file path to be cached under, so it gets a key of its own. A picture
    // already cached under that key is used without decoding the data again.
    std::string key = (textureName.empty() ? std::string(name) + "#textureImageData" : folder + textureName);
    texture = TextureCache::getInstance()->getTextureForKey(key);
    auto data = d.find("textureImageData");
    if (!texture && data != d.end() && !data->second.asString().empty()) {
      std::vector<uint8_t> bytes, png;
      if (!base64Decode(data->second.asString(), &bytes)) {
        log(LogPriority::Error, "engine", "ParticleSystem: %s: \"textureImageData\" is not base64", name);
        return false;
      }
      if (looksCompressed(bytes.data(), bytes.size())) {
        if (!inflateData(bytes.data(), bytes.size(), &png)) {
          log(LogPriority::Error, "engine", "ParticleSystem: %s: \"textureImageData\" does not inflate", name);
          return false;
        }
      } else {
        png.swap(bytes);
      }
      RefPtr<Image> image(new Image());
      // The RefPtr holds its own reference, so dropping the one from new leaves it the sole owner,
      // and the image is freed on the failing return too.
      image->release();
      if (!image->initWithImageData(png.data(), png.size())) return false;  // logged by the image
      texture = TextureCache::getInstance()->addImage(image.get(), key);
    }
  }
  if (!texture) {
    log(LogPriority::Error, "engine", "ParticleSystem: %s: no picture (\"%s\" not found and no image data)", name,
        textureName.c_str());
    return false;
  }
  setTexture(texture);
  return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
  // Retaining before releasing keeps the picture alive when the same one is set again.
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  updateBlend();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blend) {
  _blendFunc = blend;
  updateBlend();
}

// A premultiplied picture drawn with (one, one minus source alpha) needs premultiplied colours;
// a straight one with that blend draws with source alpha instead.
void ParticleSystem::updateBlend() {
  // Cleared first, so a change of picture or blend can't leave colours being premultiplied for the
  // previous pair.
  _opacityModifyRGB = false;
  if (!_texture || _blendFunc != BlendFunc::ALPHA_PREMULTIPLIED) return;
  if (_texture->hasPremultipliedAlpha()) _opacityModifyRGB = true;
  else _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::stopSystem() {
  _isActive = false;
  _elapsed = _duration;
  // resetSystem does not clear this counter, so without this line time left over from before the
  // stop would count towards the next emission.
  _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
  _isActive = true;
  _elapsed = 0;
  // The count stays as it is; the next update finds no time left and removes these particles.
  // Emission comes first in that update, so a full system gets its first new particles one step
  // later.
  for (int i = 0; i < _particleCount; ++i) _particles[i].timeToLive = 0;
}

bool ParticleSystem::addParticle() {
  if (isFull()) return false;
  initParticle(&_particles[_particleCount]);
  ++_particleCount;
  return true;
}

// A variance reaches to both sides of its base value: a life of 2 with variance 0.5 gives 1.5 to
// 2.5 seconds. The rates are computed once here, so later changes to the settings affect only new
// particles, apart from gravity and the modes, which are read live.
void ParticleSystem::initParticle(Particle* p) {
  p->timeToLive = std::max(0.0f, _life + _lifeVar * random11());
  p->pos = _sourcePosition + Vec2(_posVar.x * random11(), _posVar.y * random11());
  Color4F start(clamp01(_startColor.r + _startColorVar.r * random11()),
                clamp01(_startColor.g + _startColorVar.g * random11()),
                clamp01(_startColor.b + _startColorVar.b * random11()),
                clamp01(_startColor.a + _startColorVar.a * random11()));
  Color4F end(clamp01(_endColor.r + _endColorVar.r * random11()), clamp01(_endColor.g + _endColorVar.g * random11()),
              clamp01(_endColor.b + _endColorVar.b * random11()), clamp01(_endColor.a + _endColorVar.a * random11()));
  // Divisor for the rates below. A particle with no life gets 1 instead of a division by zero, and
  // is removed by the next sweep in update.
  float ttl = p->timeToLive > 0 ? p->timeToLive : 1;
  p->color = start;
  p->deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                          (end.a - start.a) / ttl);
  p->size = std::max(0.0f, _startSize + _startSizeVar * random11());
  // The special end value means a constant size, and is compared before any variance is applied.
  if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
    p->deltaSize = 0;
  } else {
    float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
    p->deltaSize = (endSize - p->size) / ttl;
  }
  float startA = _startSpin + _startSpinVar * random11();
  float endA = _endSpin + _endSpinVar * random11();
  p->rotation = startA;
  p->deltaRotation = (endA - startA) / ttl;
  // Records where the emitter is at birth, in the space drawPositionOf later compares with: world
  // for FREE, the parent's for RELATIVE. GROUPED particles don't use it.
  if (_positionType == PositionType::FREE) p->startPos = convertToWorldSpace(Vec2::ZERO);
  else if (_positionType == PositionType::RELATIVE) p->startPos = _position;
  else p->startPos = Vec2::ZERO;
  float a = degreesToRadians(_angle + _angleVar * random11());
  if (_mode == Mode::GRAVITY) {
    Vec2 v(std::cos(a), std::sin(a));
    float s = _speed + _speedVar * random11();
    p->dir = v * s;
    p->radialAccel = _radialAccel + _radialAccelVar * random11();
    p->tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    // Replaces the start spin with the direction of flight at birth. The rotation does not follow
    // later turns of the path; only the spin rate from above still changes it.
    if (_rotationIsDir) p->rotation = -radiansToDegrees(p->dir.getAngle());
  } else {
    float startRadius = _startRadius + _startRadiusVar * random11();
    float endRadius = _endRadius + _endRadiusVar * random11();
    p->radius = startRadius;
    p->deltaRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0 : (endRadius - startRadius) / ttl;
    p->angle = a;
    // Despite the field's name this holds radians per second, as update adds it to an angle in
    // radians.
    p->degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * random11());
  }
}

void ParticleSystem::update(float dt) {
  if (_isActive && _emissionRate > 0) {
    // This is the interval between two particles in seconds, not a rate. At 50 per second it is
    // 0.02, so a step of 0.05 emits two and carries about 0.01 over.
    float rate = 1.0f / _emissionRate;
    // No time is added while the system is full; otherwise a backlog would burst out as soon as
    // slots came free.
    if (_particleCount < _totalParticles) _emitCounter += dt;
    while (_particleCount < _totalParticles && _emitCounter > rate) {
      addParticle();
      _emitCounter -= rate;
    }
    // The duration is counted only here, so it runs only while the system is active with a
    // positive rate.
    _elapsed += dt;
    if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
  }
  int i = 0;
  while (i < _particleCount) {
    Particle& p = _particles[i];
    p.timeToLive -= dt;
    if (p.timeToLive > 0) {
      if (_mode == Mode::GRAVITY) {
        Vec2 radial = p.pos.getNormalized();
        // Must be taken before radial is scaled, since it is the unit radial direction turned by
        // 90 degrees and gets its own factor.
        Vec2 tangential(-radial.y, radial.x);
        radial *= p.radialAccel;
        tangential *= p.tangentialAccel;
        Vec2 acc = (radial + tangential + _gravity) * dt;
        // The velocity changes before the position, so this step already moves with the new
        // velocity.
        p.dir += acc;
        p.pos += Vec2(p.dir.x * dt, p.dir.y * dt * _yCoordFlipped);
      } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The position is rebuilt from angle and radius around the node's origin, so the source
        // position has no influence in this mode.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * _yCoordFlipped);
      }
      p.color.r += p.deltaColor.r * dt;
      p.color.g += p.deltaColor.g * dt;
      p.color.b += p.deltaColor.b * dt;
      p.color.a += p.deltaColor.a * dt;
      p.size = std::max(0.0f, p.size + p.deltaSize * dt);
      p.rotation += p.deltaRotation * dt;
      ++i;
    } else {
      // The index stays put after the move, so the particle brought in from the end still gets its
      // own step this frame. Array order is not preserved.
      if (i != _particleCount - 1) _particles[i] = _particles[_particleCount - 1];
      --_particleCount;
    }
  }
  if (_particleCount == 0 && !_isActive && _autoRemoveOnFinish && _parent) {
    unscheduleUpdate();
    // Alive until the frame ends: the scheduler is still inside this call.
    retain();
    autorelease();
    _parent->removeChild(this, true);
  }
}

Vec2 ParticleSystem::drawPositionOf(const Particle& p) const {
  if (_positionType == PositionType::GROUPED) return p.pos;
  // The emitter's movement since birth is taken off again: born at x 100 with the emitter now at
  // 130, a particle at 5 is drawn at -25, which is still 105 outside.
  Vec2 current = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : _position;
  return p.pos - (current - p.startPos);
}

}  // namespace engine
