#pragma once
// HallHub: what a walking visitor asks of the hub it walks in: the layout that holds its road
// positions and street layers, which street shows, and scrolling or switching the streets
// while the view follows it. The hub hands itself to each visitor it makes, so the visitors
// never depend on the hub scene. Main thread only.
#include <functional>

class ZKLayerJson;

class HallHub {
 public:
  // The hub's layout (borrowed); null when it was not loaded.
  virtual ZKLayerJson* getLayerJson() const = 0;
  // True while the front street is shown.
  virtual bool isFrontShown() const = 0;
  // Scrolls the street given by `front` by dx.
  virtual void setLayerPosition(float dx, bool front) = 0;
  // Shows the front (true) or the back street; `done` (may be empty) runs at the end.
  virtual void changeFrontBackLayer(bool toFront, bool animated, std::function<void()> done) = 0;

 protected:
  ~HallHub() = default;
};
