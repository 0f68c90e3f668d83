#include "vehicle/effects/NUVEK_Particles.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Particles);
