#include "vehicle/cameras/NUVEK_WheelCamera.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_WheelCamera);
