/*
 * Registers the NUVEK_Recorder component with the engine's type registry.
 */
#include "vehicle/addons/NUVEK_Recorder.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Recorder);
