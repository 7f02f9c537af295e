#pragma once
// Lower library reaching up.
#include "game/Scene.h"
