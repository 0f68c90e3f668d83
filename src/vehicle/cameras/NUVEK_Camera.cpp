#include "vehicle/cameras/NUVEK_Camera.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Camera);
