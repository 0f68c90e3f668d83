/*
 * Exposes the axle list to reflection and fills it on first use.
 */
#include "vehicle/wheels/NUVEK_Axles.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/wheels/NUVEK_Axle.h"

void NUVEK_Axles::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("_axles", _axles);
}

std::vector<engine::Ref<NUVEK_Axle>>& NUVEK_Axles::Axles() {
  // One entry, even a null one, stops the search; without axles, every call searches again.
  if (_axles.empty())
    for (NUVEK_Axle* axle : GetComponentsInChildren<NUVEK_Axle>(true)) _axles.emplace_back(axle);
  return _axles;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Axles);
