#pragma once
// The GL ES 2.0 API with its extensions, as every drawing source includes it.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
