#pragma once
#include "sound/Channel.h"
