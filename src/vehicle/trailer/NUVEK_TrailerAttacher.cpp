#include "vehicle/trailer/NUVEK_TrailerAttacher.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_TrailerAttacher);
