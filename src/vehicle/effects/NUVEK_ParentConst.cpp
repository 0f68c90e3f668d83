/*
 * Finds or adds an object's parent constraint on demand, and can dissolve a holder object by
 * handing its children to the holder's own parent.
 */
#include "vehicle/effects/NUVEK_ParentConst.h"

#include <vector>

#include "engine/core/ParentConstraint.h"
#include "engine/core/ReflectTypes.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

void NUVEK_ParentConst::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  r.Field("parentConstraint", parentConstraint);
}

engine::ParentConstraint* NUVEK_ParentConst::ParentConstraint() {
  if (!parentConstraint) parentConstraint = GetComponent<engine::ParentConstraint>();
  if (!parentConstraint) parentConstraint = gameObject()->AddComponent<engine::ParentConstraint>();
  return parentConstraint.get();
}

// All children move, not just one, and they leave before the holder is destroyed so that they are
// no longer under it.
void NUVEK_ParentConst::Restore() {
  engine::Transform* holder = transform();
  const std::vector<engine::Transform*> children = holder->children();  // a copy: reparenting edits the list
  for (engine::Transform* child : children) child->SetParent(holder->parent(), true);
  world()->Destroy(gameObject());
}

NUVEK_REGISTER_COMPONENT(NUVEK_ParentConst);
