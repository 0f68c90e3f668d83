/*
 * Gathers a vehicle's exhausts by walking the object hierarchy, and keeps the answer until the
 * hierarchy or the list changes.
 */
#include "vehicle/effects/NUVEK_Exhausts.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/framework/NUVEK_CarController.h"

namespace {
// A null object gives an empty list.
std::vector<engine::Ref<NUVEK_Exhaust>> Below(engine::GameObject* go) {
  std::vector<engine::Ref<NUVEK_Exhaust>> out;
  if (go)
    for (NUVEK_Exhaust* e : go->GetComponentsInChildren<NUVEK_Exhaust>(true)) out.emplace_back(e);
  return out;
}
}  // namespace

const std::vector<engine::Ref<NUVEK_Exhaust>>& NUVEK_Exhausts::Exhaust() {
  // The walk's answer depends only on the hierarchy: keep it while nothing was added, destroyed or
  // moved, and while nobody else has written the list.
  engine::World* world = gameObject() && !gameObject()->IsTemplate() ? gameObject()->world() : nullptr;
  // All three must hold: same structure version, same length and, below, the same pointers in the
  // same order. The pointers in gathered_ are only compared, never dereferenced. A template has no
  // world here, so it is walked on each call.
  if (world && gatheredAtVersion_ == world->structureVersion() && _exhausts.size() == gathered_.size()) {
    bool same = true;
    for (size_t i = 0; i < gathered_.size() && same; ++i) same = _exhausts[i].get() == gathered_[i];
    if (same) return _exhausts;
  }
  engine::GameObject* root = nullptr;
  if (engine::Transform* p = transform())
    if (auto* controller = p->gameObject()->GetComponentInParent<NUVEK_CarController>(true)) root = controller->gameObject();
  _exhausts = Below(root ? root : gameObject());
  gatheredAtVersion_ = world ? world->structureVersion() : 0;
  gathered_.clear();
  for (const auto& e : _exhausts) gathered_.push_back(e.get());
  return _exhausts;
}

void NUVEK_Exhausts::GetAllExhausts() {
  _exhausts = Below(gameObject());
  // Version 0 stands for no walk, so the next Exhaust() call gathers again from the vehicle root
  // and replaces this list.
  gatheredAtVersion_ = 0;
}

NUVEK_REGISTER_COMPONENT(NUVEK_Exhausts);
