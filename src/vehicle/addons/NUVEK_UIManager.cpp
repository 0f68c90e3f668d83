#include "vehicle/addons/NUVEK_UIManager.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_UIManager);
