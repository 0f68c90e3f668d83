#include "vehicle/addons/NUVEK_DetachablePart.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_DetachablePart);
