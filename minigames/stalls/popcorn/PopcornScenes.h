#pragma once
// The popcorn stand's scenes follow each other directly, without the loading screen.
namespace engine {
class Node;
}

// Replaces the running scene with `scene` (already initialised) through a fade through black;
// a null scene (its init failed, logged by the caller) goes back to the hub.
void popcornReplaceWithFade(engine::Node* scene, float seconds);
