#include "vehicle/trailer/NUVEK_TruckTrailer.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_TruckTrailer);
