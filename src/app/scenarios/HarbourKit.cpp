#include "app/scenarios/HarbourKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK.h"

bool StartInHarbour(ScenarioDriver& d, ScenarioContext& ctx, float x, float z, float heading) {
  // Spawned out of the way first (the scene's truck stands at the depot), then put in its place.
  if (!d.Start("Harbour", {-200.0f, 1.2f, -250.0f}, heading, 0.0f, 0.3f)) return false;
  if (engine::GameObject* own = ctx.world.Find("Truck"); own && own != d.car()->gameObject()) ctx.world.Destroy(own);
  d.RunFor(0.1f);
  d.car()->transform()->SetPositionAndRotation({x, 1.0f, z}, engine::Quaternion::Euler(0.0f, heading, 0.0f));
  if (engine::Rigidbody* body = d.car()->Rigid()) {
    body->SetVelocity(engine::Vector3::zero());
    body->SetAngularVelocity(engine::Vector3::zero());
  }
  NUVEK::RegisterPlayerVehicle(d.car(), true, true);
  d.RunFor(1.5f);
  return true;
}
