#pragma once
#include "game/toolkit/Preset.h"
