/*
 * Reflects the vehicle's list of axles and registers the component type.
 */
#include "vehicle/NUVEK_Axles.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/NUVEK_Axle.h"

void NUVEK_Axles::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("Axles", Axles);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Axles);
