/*
 * Registers the light box marker, which has no code to run.
 */
#include "vehicle/effects/NUVEK_LightBox.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_LightBox);
