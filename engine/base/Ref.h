#pragma once
// Intrusive reference counting. An object starts with a count of 1 owned by its
// creator; `autorelease` hands that reference to the pool, which is drained at the
// end of each frame. Main thread only.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/SmallObjectPool.h"

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Deletes the object when the count reaches 0.
  void release();
  // Puts one reference into the current autorelease pool; returns this.
  Ref* autorelease();
  unsigned getReferenceCount() const { return _referenceCount; }

  // Engine objects are made and dropped by the hundred: their memory is recycled by size.
  static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { SmallObjectPool::deallocate(block, size); }

 protected:
  Ref() = default;

 private:
  unsigned _referenceCount = 1;
};

// The frame's pool of pending releases.
class AutoreleasePool {
 public:
  static AutoreleasePool& getInstance();
  void addObject(Ref* object);
  // Releases every object added so far (objects added meanwhile are released too).
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return _objects.size(); }

 private:
  std::vector<Ref*> _objects;
};

// Owning smart pointer over Ref: retains on copy/assignment, releases on reset.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : _ptr(p) {
    if (_ptr) _ptr->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o._ptr) {}
  RefPtr(RefPtr&& o) noexcept : _ptr(std::exchange(o._ptr, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(const RefPtr& o) {
    if (o._ptr) o._ptr->retain();
    reset();
    _ptr = o._ptr;
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      reset();
      _ptr = std::exchange(o._ptr, nullptr);
    }
    return *this;
  }
  RefPtr& operator=(T* p) {
    if (p) p->retain();
    reset();
    _ptr = p;
    return *this;
  }

  void reset() {
    if (_ptr) std::exchange(_ptr, nullptr)->release();
  }
  T* get() const { return _ptr; }
  T* operator->() const { return _ptr; }
  T& operator*() const { return *_ptr; }
  explicit operator bool() const { return _ptr != nullptr; }
  bool operator==(const RefPtr& o) const { return _ptr == o._ptr; }
  bool operator==(const T* p) const { return _ptr == p; }

 private:
  T* _ptr = nullptr;
};

}  // namespace engine
