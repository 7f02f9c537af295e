#pragma once
#include "framework/Node.h"
