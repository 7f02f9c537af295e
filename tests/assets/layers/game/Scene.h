#pragma once
#include "framework/Node.h"
#include "game/toolkit/Preset.h"
