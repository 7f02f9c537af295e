#pragma once
#include "game/Scene.h"
#include "minigames/rides/wheel/Wheel.h"
