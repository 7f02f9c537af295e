#pragma once
// dynamic_cast<T*>, with the answer kept for each dynamic type. Layouts cast every node they
// build, several times, and a failing or cross cast walks the whole class tree comparing type
// names. For one dynamic type, and one place of the node part inside it, the answer is always
// the same distance between the two parts (or none), so that distance is kept, per thread.
#include <cstddef>
#include <typeinfo>
#include <vector>

template <class T, class From>
T* knownCast(From* node) {
  if (!node) return nullptr;
  struct Known {
    const std::type_info* type;
    std::ptrdiff_t nodeOffset;  // of the node part from the start of the whole object
    std::ptrdiff_t offset;      // of the T part from the node part
    bool found;
  };
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(*node);
  char* self = reinterpret_cast<char*>(node);
  const std::ptrdiff_t nodeOffset = self - static_cast<char*>(dynamic_cast<void*>(node));
  for (const Known& k : known)
    if (k.type == type && k.nodeOffset == nodeOffset) return k.found ? reinterpret_cast<T*>(self + k.offset) : nullptr;
  T* result = dynamic_cast<T*>(node);
  known.push_back({type, nodeOffset, result ? reinterpret_cast<char*>(result) - self : 0, result != nullptr});
  return result;
}
