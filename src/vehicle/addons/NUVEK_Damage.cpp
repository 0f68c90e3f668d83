#include "vehicle/addons/NUVEK_Damage.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Damage);
