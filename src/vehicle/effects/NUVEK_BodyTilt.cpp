#include "vehicle/effects/NUVEK_BodyTilt.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_BodyTilt);
