#include "vehicle/effects/NUVEK_WheelBlur.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_WheelBlur);
