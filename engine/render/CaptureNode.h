#pragma once
// Pictures of a part of the scene. Main thread only, outside drawing (not from a render command).
namespace engine {

class Image;
class Node;

namespace utils {

// Draws `node` with its whole subtree into a new image (rows from the top), as if it had no
// parent: its content rectangle fills the image at `scale` pixels per unit, its own position,
// rotation and scale are left out. Autoreleased; null with a log line for a null node, an empty
// content size or when nothing can be drawn.
Image* captureNode(Node* node, float scale = 1.0f);

}  // namespace utils
}  // namespace engine
