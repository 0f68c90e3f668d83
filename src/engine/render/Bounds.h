#pragma once
// Bounds live with the maths; renderers and colliders share them.
#include "engine/math/Bounds.h"
