/*
 * Lists the two data fields for the reflector and registers both component types.
 */
#include "game/CarPrice.h"

#include "engine/core/TypeRegistry.h"

void CarPrice::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("price", price);
  r.Field("isUnlocked", isUnlocked);
}

NUVEK_REGISTER_COMPONENT(CarPrice);
NUVEK_REGISTER_COMPONENT(PlayerInteraction);
