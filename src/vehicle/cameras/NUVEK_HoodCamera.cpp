#include "vehicle/cameras/NUVEK_HoodCamera.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_HoodCamera);
