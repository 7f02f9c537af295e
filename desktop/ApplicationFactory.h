#pragma once
// Which application the desktop program starts: the game's own when it is built and its asset
// folder exists (the folder then becomes the resource root), else the built-in test scene.
// Main thread; call once, before the view is made.
#include <memory>
#include <string>

#include "engine/platform/Application.h"

// Owned by the caller; never null. Writes one line saying which application it chose and why.
std::unique_ptr<engine::Application> makeApplication(const std::string& assetsFolder);
// True when this build holds the game's application.
bool hasGameApplication();
// On the virtual clock a frame must not outrun the game's background loaders, or a run's
// frames would meet other scenes on a busier machine: while a loading screen waits for them,
// this blocks until they are idle. Does nothing without the game.
void settleBackgroundLoading();
