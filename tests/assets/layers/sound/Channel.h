#pragma once
#include "host/Timer.h"
