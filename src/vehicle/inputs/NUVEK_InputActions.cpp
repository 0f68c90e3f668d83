#include "vehicle/inputs/NUVEK_InputActions.h"

#include "engine/core/TypeRegistry.h"

void NUVEK_InputActions::Reflect(engine::Reflector& r) { r.Field("inputActions", inputActions); }

NUVEK_InputActions* NUVEK_InputActions::Instance() { return Shared().get(); }

std::shared_ptr<NUVEK_InputActions> NUVEK_InputActions::Shared() {
  // A missing resource is reported once by the asset loader; later calls return none quietly.
  if (!instance) instance = engine::Assets::Load<NUVEK_InputActions>("NUVEK_InputActions");
  return instance;
}

void NUVEK_InputActions::ResetInstance() { instance.reset(); }

NUVEK_REGISTER_ASSET(NUVEK_InputActions);
