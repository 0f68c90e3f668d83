#include "vehicle/effects/NUVEK_Exhausts.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {
std::vector<engine::Ref<NUVEK_Exhaust>> Below(engine::GameObject* go) {
  std::vector<engine::Ref<NUVEK_Exhaust>> out;
  if (go)
    for (NUVEK_Exhaust* e : go->GetComponentsInChildren<NUVEK_Exhaust>(true)) out.emplace_back(e);
  return out;
}
}  // namespace

const std::vector<engine::Ref<NUVEK_Exhaust>>& NUVEK_Exhausts::Exhaust() {
  engine::GameObject* root = nullptr;
  if (engine::Transform* p = transform())
    if (auto* controller = p->gameObject()->GetComponentInParent<NUVEK_CarController>(true)) root = controller->gameObject();
  _exhausts = Below(root ? root : gameObject());
  return _exhausts;
}

void NUVEK_Exhausts::GetAllExhausts() { _exhausts = Below(gameObject()); }

NUVEK_REGISTER_COMPONENT(NUVEK_Exhausts);
