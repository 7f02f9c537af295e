/*
 * Keeps key frames sorted by index and turns a frame number into changes on the node. gotoFrame
 * and stepToFrame both end in show, which finds the key holding the frame, enters it if it is not
 * already current, and tweens toward the next. The current key is stored as a position in the
 * list, so adding or removing a frame resets it.
 */
#include "engine/timeline/Timeline.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/timeline/Frame.h"

namespace engine {

Timeline* Timeline::create() {
  auto* t = new Timeline();
  t->autorelease();
  return t;
}

Timeline::~Timeline() {
  for (Frame* f : _frames) {
    // A frame retained elsewhere can outlive the timeline, so its back pointer is cleared.
    f->setTimeline(nullptr);
    f->release();
  }
  if (_node) _node->release();
}

void Timeline::addFrame(Frame* frame) {
  if (!frame) return;
  frame->retain();
  // The index is read at insertion: changing it on an added frame does not move the frame, while
  // the searches rely on the order.
  auto at = std::upper_bound(_frames.begin(), _frames.end(), frame->getFrameIndex(),
                             [](int index, const Frame* f) { return index < f->getFrameIndex(); });
  _frames.insert(at, frame);
  frame->setTimeline(this);
  resetKey();
}

void Timeline::removeFrame(Frame* frame) {
  auto it = std::find(_frames.begin(), _frames.end(), frame);
  if (it == _frames.end()) return;
  _frames.erase(it);
  frame->setTimeline(nullptr);
  frame->release();
  resetKey();
}

void Timeline::setNode(Node* node) {
  // Retained first, so that setting the same node again cannot free it.
  if (node) node->retain();
  if (_node) _node->release();
  _node = node;
}

void Timeline::gotoFrame(int frameIndex) {
  resetKey();
  show(frameIndex);
}

void Timeline::stepToFrame(int frameIndex) {
  if (_frames.empty() || frameIndex == _lastFrame) return;
  if (_lastFrame != kUnknownFrame && frameIndex > _lastFrame) {
    // Frames that act when passed, strictly between the last frame and this one. They may
    // reach game code that changes the frames: walk a copy.
    std::vector<RefPtr<Frame>> frames(_frames.begin(), _frames.end());
    for (size_t j = 0; j < frames.size(); ++j) {
      Frame* f = frames[j].get();
      int index = f->getFrameIndex();
      // Going from 10 to 20, an event at 10 belongs to the earlier step and one at 20 is left to
      // show.
      if (index <= _lastFrame || index >= frameIndex || !f->isEnterWhenPassed()) continue;
      // The frame gets its own index, because EventFrame ignores an entry at any other.
      f->onEnter(j + 1 < frames.size() ? frames[j + 1].get() : nullptr, index);
    }
  }
  show(frameIndex);
}

void Timeline::show(int frameIndex) {
  _lastFrame = frameIndex;
  if (_frames.empty()) return;
  // The key holding the frame: the last one at or before it, or none ahead of the first.
  auto after = std::upper_bound(_frames.begin(), _frames.end(), frameIndex,
                                [](int index, const Frame* f) { return index < f->getFrameIndex(); });
  // With keys at 0, 10 and 20, frame 15 gives key 1 and frame -1 gives key -1.
  const int key = static_cast<int>(after - _frames.begin()) - 1;
  // Held by reference count, as entering a frame may run code that removes it from the list.
  RefPtr<Frame> current = _frames[key < 0 ? 0 : key];
  RefPtr<Frame> next = key + 1 < int(_frames.size()) ? _frames[key + 1] : nullptr;
  if (key != _currentKey) {
    _currentKey = key;
    if (key > 0 && current->getFrameIndex() == frameIndex) {
      // Several frames at this very index (events): the ones before the key act first.
      std::vector<RefPtr<Frame>> same;
      for (int j = key - 1; j >= 0 && _frames[j]->getFrameIndex() == frameIndex; --j) same.insert(same.begin(), _frames[j]);
      for (size_t j = 0; j < same.size(); ++j)
        if (same[j]->isEnterWhenPassed()) same[j]->onEnter(j + 1 < same.size() ? same[j + 1].get() : current.get(), frameIndex);
    }
    current->onEnter(next.get(), frameIndex);
  }
  if (key < 0 || !next || !current->isTween()) return;
  const int span = next->getFrameIndex() - current->getFrameIndex();
  // Between keys at 10 and 20, frame 15 is applied as 0.5.
  if (span > 0) current->apply(float(frameIndex - current->getFrameIndex()) / span);
}

Timeline* Timeline::clone() const {
  auto* t = create();
  t->_actionTag = _actionTag;
  t->reserveFrames(_frames.size());
  for (Frame* f : _frames) t->addFrame(f->clone());
  return t;
}

}  // namespace engine
