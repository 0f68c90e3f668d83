#include "customization/NUVEK_Customizer.h"

#include "engine/core/TypeRegistry.h"

NUVEK_REGISTER_COMPONENT(NUVEK_Customizer);
