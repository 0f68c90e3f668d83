/*
 * Keeps the vehicle's lamp list free of null and repeated entries, comparing lamps by address.
 */
#include "vehicle/NUVEK_Lights.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/NUVEK_Light.h"

void NUVEK_Lights::RegisterLight(NUVEK_Light* light) {
  if (!light) return;
  for (const auto& l : lights)
    if (l.get() == light) return;
  lights.emplace_back(light);
}

NUVEK_REGISTER_COMPONENT(NUVEK_Lights);
