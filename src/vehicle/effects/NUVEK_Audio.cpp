#include "vehicle/effects/NUVEK_Audio.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Audio);
