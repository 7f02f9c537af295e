#pragma once
// Something a slot shows or carries: an image region, a mesh or a bounding polygon.
// Attachments are shared by every skeleton made from the same data and are immutable
// while skeletons use them.
#include <string>

namespace engine::skeleton {

class Attachment {
 public:
  enum class Type { Region, Mesh, BoundingBox };

  virtual ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  const std::string& getName() const { return _name; }
  Type getType() const { return _type; }

 protected:
  Attachment(std::string name, Type type) : _name(std::move(name)), _type(type) {}

 private:
  std::string _name;
  Type _type;
};

}  // namespace engine::skeleton
