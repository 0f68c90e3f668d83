#include "customization/NUVEK_FuelTank.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_FuelTank);
