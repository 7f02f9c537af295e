#pragma once
// A particle emitter read from a particle property list (the designer's keys: "maxParticles",
// "duration", "emitterType", the start and finish colours, sizes and spins with their
// variances, gravity-mode "gravityx", "speed", radial and tangential accelerations, radius-mode
// "maxRadius", "minRadius", "rotatePerSecond", "particleLifespan", the blend factors, and the
// picture as "textureFileName" next to the list or as gzip+base64 PNG "textureImageData").
// Each frame it runs (scheduled while it is in a running scene): it emits at its rate while
// active, moves every particle, and stops emitting once its duration has passed (-1 = forever).
// With auto-remove on, it removes itself from its parent once stopped and empty.
// Position types: FREE particles stay where they were emitted in the world, RELATIVE ones
// follow the emitter's parent, GROUPED ones move with the emitter. Randomness comes from a
// generator of the system's own, so runs repeat. Main thread only.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
 public:
  enum class Mode { GRAVITY, RADIUS };
  enum class PositionType { FREE, RELATIVE, GROUPED };
  static constexpr float DURATION_INFINITY = -1;
  static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
  static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

  struct Particle {
    Vec2 pos, startPos;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };

  ~ParticleSystem() override;

  // Reads the list (and its picture); false with one log line when the list is missing or
  // malformed or no picture can be made. Starts active.
  virtual bool initWithFile(const std::string& plistFile);
  virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& folder);
  // An empty system of `count` particles at most, without a picture, inactive until reset.
  virtual bool initWithTotalParticles(int count);

  // --- Running ---
  // Stops emitting; living particles run out.
  void stopSystem();
  // Starts emitting afresh; living particles are dropped at the next step.
  void resetSystem();
  // Emitting (not yet stopped and within its duration).
  bool isActive() const { return _isActive; }
  bool isFull() const { return _particleCount == _totalParticles; }
  int getParticleCount() const { return _particleCount; }
  void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
  bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;

  // --- Settings ---
  int getTotalParticles() const { return _totalParticles; }
  void setTotalParticles(int count);
  float getDuration() const { return _duration; }
  void setDuration(float seconds) { _duration = seconds; }
  float getEmissionRate() const { return _emissionRate; }
  void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
  Mode getEmitterMode() const { return _mode; }
  void setEmitterMode(Mode mode) { _mode = mode; }
  PositionType getPositionType() const { return _positionType; }
  void setPositionType(PositionType type) { _positionType = type; }
  const Vec2& getSourcePosition() const { return _sourcePosition; }
  void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
  // Emission area around the source position (half extents); may be changed at any time.
  const Vec2& getPosVar() const { return _posVar; }
  void setPosVar(const Vec2& variance) { _posVar = variance; }
  float getLife() const { return _life; }
  void setLife(float seconds) { _life = seconds; }
  float getLifeVar() const { return _lifeVar; }
  void setLifeVar(float seconds) { _lifeVar = seconds; }
  float getAngle() const { return _angle; }
  void setAngle(float degrees) { _angle = degrees; }
  float getAngleVar() const { return _angleVar; }
  void setAngleVar(float degrees) { _angleVar = degrees; }
  float getStartSize() const { return _startSize; }
  void setStartSize(float s) { _startSize = s; }
  float getStartSizeVar() const { return _startSizeVar; }
  void setStartSizeVar(float s) { _startSizeVar = s; }
  float getEndSize() const { return _endSize; }
  void setEndSize(float s) { _endSize = s; }
  float getEndSizeVar() const { return _endSizeVar; }
  void setEndSizeVar(float s) { _endSizeVar = s; }
  const Color4F& getStartColor() const { return _startColor; }
  void setStartColor(const Color4F& c) { _startColor = c; }
  const Color4F& getStartColorVar() const { return _startColorVar; }
  void setStartColorVar(const Color4F& c) { _startColorVar = c; }
  const Color4F& getEndColor() const { return _endColor; }
  void setEndColor(const Color4F& c) { _endColor = c; }
  const Color4F& getEndColorVar() const { return _endColorVar; }
  void setEndColorVar(const Color4F& c) { _endColorVar = c; }
  void setStartSpin(float d) { _startSpin = d; }
  void setStartSpinVar(float d) { _startSpinVar = d; }
  void setEndSpin(float d) { _endSpin = d; }
  void setEndSpinVar(float d) { _endSpinVar = d; }
  // Gravity mode.
  const Vec2& getGravity() const { return _gravity; }
  void setGravity(const Vec2& g) { _gravity = g; }
  float getSpeed() const { return _speed; }
  void setSpeed(float s) { _speed = s; }
  void setSpeedVar(float s) { _speedVar = s; }
  void setRadialAccel(float a) { _radialAccel = a; }
  void setRadialAccelVar(float a) { _radialAccelVar = a; }
  void setTangentialAccel(float a) { _tangentialAccel = a; }
  void setTangentialAccelVar(float a) { _tangentialAccelVar = a; }
  void setRotationIsDir(bool t) { _rotationIsDir = t; }
  // Radius mode.
  void setStartRadius(float r) { _startRadius = r; }
  void setStartRadiusVar(float r) { _startRadiusVar = r; }
  void setEndRadius(float r) { _endRadius = r; }
  void setEndRadiusVar(float r) { _endRadiusVar = r; }
  void setRotatePerSecond(float d) { _rotatePerSecond = d; }
  void setRotatePerSecondVar(float d) { _rotatePerSecondVar = d; }

  // --- Look ---
  // Retained; the blend function follows the picture's premultiplication unless set on purpose.
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }
  void setBlendFunc(const BlendFunc& blend);
  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  // Particles as they are now (first getParticleCount() entries are alive). Borrowed.
  const std::vector<Particle>& getParticles() const { return _particles; }
  // Where a particle is drawn in the system's own space (after the position type).
  Vec2 drawPositionOf(const Particle& p) const;

 protected:
  ParticleSystem();
  bool addParticle();
  void initParticle(Particle* p);
  float random11();  // uniform in [-1, 1]
  void updateBlend();

  std::vector<Particle> _particles;
  int _particleCount = 0;
  int _totalParticles = 0;
  float _emitCounter = 0;
  float _elapsed = 0;
  bool _isActive = true;
  bool _autoRemoveOnFinish = false;
  bool _opacityModifyRGB = false;
  std::minstd_rand _rng;

  float _duration = DURATION_INFINITY;
  float _emissionRate = 0;
  Mode _mode = Mode::GRAVITY;
  PositionType _positionType = PositionType::FREE;
  Vec2 _sourcePosition, _posVar;
  float _life = 0, _lifeVar = 0;
  float _angle = 0, _angleVar = 0;
  float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
  Color4F _startColor, _startColorVar, _endColor, _endColorVar;
  float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
  Vec2 _gravity;
  float _speed = 0, _speedVar = 0;
  float _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0, _tangentialAccelVar = 0;
  bool _rotationIsDir = false;
  float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
  float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
  float _yCoordFlipped = 1;

  Texture2D* _texture = nullptr;  // retained
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  std::string _plistFile;
};

}  // namespace engine
