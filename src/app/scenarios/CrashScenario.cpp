// Crash: the vehicle into a concrete barrier at 50 km/h, then at 100 km/h, then repaired. Reports
// what the damage model did (dented vertices, deepest dent, panels, wheels and lamps lost), whether
// the repair put every vertex, panel, wheel and lamp back, and whether the stored damage record
// comes back the same on a fresh copy of the vehicle.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/scenarios/ScenarioKit.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/addons/NUVEK_DetachablePart.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Json;
using engine::Vector3;

namespace {

const Vector3 kLaneStart{0.0f, 0.0f, -2800.0f};
constexpr float kRunUp50 = 70.0f;    // m from the start to the barrier for the 50 km/h hit
constexpr float kRunUp100 = 400.0f;  // m for the 100 km/h hit
constexpr float kLaneGap = 12.0f;    // m between the two lanes (x)

// A concrete block across the lane, `ahead` metres in front of `start`.
void PlaceBarrier(engine::World& w, Vector3 start, float ahead, const char* name) {
  engine::GameObject* b = w.CreateObject(name);
  b->transform()->SetPosition(start + Vector3{0.0f, 0.6f, ahead});
  b->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {6.0f, 1.2f, 1.0f}; });
}

// What the damage left on the vehicle.
struct Tally {
  int dentedVertices = 0;
  float maxDent = 0.0f;
  int partsDetached = 0;
  int wheelsDetached = 0;
  int lampsBroken = 0;
};

Tally Count(const NUVEK_Damage& d) {
  Tally t;
  for (size_t i = 0; i < d.meshFilters.size() && i < d.originalMeshData.size(); ++i) {
    const engine::MeshRenderer* mr = d.meshFilters[i].get();
    if (!mr || !mr->mesh) continue;
    const auto& now = mr->mesh->vertices();
    const auto& orig = d.originalMeshData[i].meshVerts;
    for (size_t k = 0; k < now.size() && k < orig.size(); ++k) {
      const float off = (now[k] - orig[k]).magnitude();
      if (off > 1e-4f) ++t.dentedVertices;
      t.maxDent = std::max(t.maxDent, off);
    }
  }
  for (const auto& p : d.parts) t.partsDetached += p && p->broken ? 1 : 0;
  for (const auto& w : d.wheels)
    if (w && w->WheelCollider() && !w->WheelCollider()->enabled()) ++t.wheelsDetached;
  for (const auto& l : d.lights) t.lampsBroken += l && l->broken ? 1 : 0;
  return t;
}

Json Report(const Tally& t, float impactKmh) {
  Json j = Json::object();
  j["impact_speed_kmh"] = ScenarioDriver::Round(impactKmh, 1);
  j["dented_vertices"] = t.dentedVertices;
  j["max_dent_m"] = ScenarioDriver::Round(t.maxDent);
  j["parts_detached"] = t.partsDetached;
  j["wheels_detached"] = t.wheelsDetached;
  j["lamps_broken"] = t.lampsBroken;
  return j;
}

// Holds `kmh` until the vehicle hits the barrier (the damage model takes a new contact), then
// brakes and lets it come to rest. The speed at the hit, or -1 when it never hit.
float DriveInto(ScenarioDriver& d, NUVEK_Damage& damage, float kmh, Vector3 target, float limitSeconds) {
  SpeedHold hold(d);
  float atImpact = -1.0f;
  const Vector3 lastContact = damage.contactPoint.point;
  const bool hit = d.RunUntil(limitSeconds, [&] {
    if (damage.contactPoint.point != lastContact) return true;
    atImpact = d.SpeedKmh();
    // Flat out until close to the speed, then held; steered at the barrier's middle, since a
    // knocked wheel pulls to one side.
    if (atImpact < kmh - 3.0f) d.Throttle(1.0f);
    else hold.Update(kmh);
    d.Steer(PursuitSteer(d, target));
    return false;
  });
  d.ReleaseAll();
  d.Brake(1.0f);
  d.RunFor(3.0f);
  d.Brake(0.0f);
  return hit ? atImpact : -1.0f;
}

// Puts the vehicle at rest at `p`, heading +z.
void Teleport(NUVEK_CarController* car, Vector3 p) {
  car->transform()->SetPositionAndRotation(p, engine::Quaternion::identity());
  if (auto* body = car->GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
}

// Every vertex within 1e-6 m of its place, every panel on, every wheel on at its place, every lamp whole.
bool Restored(const NUVEK_Damage& d) {
  for (size_t i = 0; i < d.meshFilters.size(); ++i) {
    const engine::MeshRenderer* mr = d.meshFilters[i].get();
    if (!mr || !mr->mesh) return false;
    const auto& now = mr->mesh->vertices();
    const auto& orig = d.originalMeshData[i].meshVerts;
    if (now.size() != orig.size()) return false;
    for (size_t k = 0; k < now.size(); ++k)
      if ((now[k] - orig[k]).magnitude() > 1e-6f) return false;
  }
  for (const auto& p : d.parts)
    if (!p || p->broken || p->transform()->parent() != p->jointProperties.orgParent.get() ||
        !p->gameObject()->activeSelf())
      return false;
  for (size_t k = 0; k < d.wheels.size(); ++k) {
    const NUVEK_WheelCollider* w = d.wheels[k].get();
    if (!w || !const_cast<NUVEK_WheelCollider*>(w)->WheelCollider()->enabled()) return false;
    if ((w->transform()->localPosition() - d.originalWheelData[k].wheelPosition).magnitude() > 1e-6f) return false;
  }
  for (const auto& l : d.lights)
    if (!l || l->broken) return false;
  return d.repaired;
}

// Stores the damage, restores it into a fresh copy of the vehicle and compares the vertices.
bool RecordRoundTrip(ScenarioContext& ctx, ScenarioDriver& d, NUVEK_Damage& damage) {
  damage.Save();
  const std::string name = d.templateName();
  auto t = engine::Assets::Load<engine::Template>(name);
  const NUVEK_CarController* original = t && t->root ? t->root->GetComponent<NUVEK_CarController>() : nullptr;
  if (!original) return false;
  NUVEK_CarController* copy = NUVEK::SpawnMOX(original, kLaneStart + Vector3{-3.0f * kLaneGap, 1.0f, 0.0f},
                                              engine::Quaternion::identity(), false, false, false);
  if (!copy) return false;
  ctx.Step();  // its start steps
  NUVEK_Damage* fresh = copy->Damage();
  bool same = fresh && fresh->meshFilters.size() == damage.meshFilters.size();
  if (same) {
    fresh->saveName = damage.saveName;
    fresh->Load();
    for (size_t i = 0; same && i < damage.meshFilters.size(); ++i)
      same = fresh->meshFilters[i]->mesh->vertices() == damage.meshFilters[i]->mesh->vertices();
  }
  ctx.world.Destroy(copy->gameObject());
  damage.Delete();
  return same;
}

bool Crash(ScenarioContext& ctx) {
  ScenarioDriver d(ctx);
  Vector3 start = kLaneStart;
  start.y = d.vehicleName() == "truck" ? 1.0f : 0.6f;
  const Vector3 lane2 = start + Vector3{kLaneGap, 0.0f, 0.0f};
  if (!d.Start("Flat Test", start, 0.0f)) return false;
  NUVEK_Damage* damage = d.car()->Damage();
  if (!damage) return d.Fail("the vehicle has no damage model");
  PlaceBarrier(ctx.world, start, kRunUp50, "Barrier 50");
  PlaceBarrier(ctx.world, lane2, kRunUp100, "Barrier 100");

  const float at50 = DriveInto(d, *damage, 50.0f, start + Vector3{0, 0, kRunUp50}, 30.0f);
  const Tally after50 = Count(*damage);
  ctx.report["crash_50"] = Report(after50, at50);

  Teleport(d.car(), lane2);
  d.RunFor(1.0f);
  const float at100 = DriveInto(d, *damage, 100.0f, lane2 + Vector3{0, 0, kRunUp100}, 40.0f);
  const Tally after100 = Count(*damage);
  ctx.report["crash_100"] = Report(after100, at100);

  // The top-level figures: the vehicle as it stands after both crashes.
  ctx.report["dented_vertices"] = after100.dentedVertices;
  ctx.report["max_dent_m"] = ScenarioDriver::Round(after100.maxDent);
  ctx.report["parts_detached"] = after100.partsDetached;
  ctx.report["wheels_detached"] = after100.wheelsDetached;
  ctx.report["lamps_broken"] = after100.lampsBroken;

  const bool roundTrip = RecordRoundTrip(ctx, d, *damage);
  ctx.report["record_roundtrip"] = roundTrip;

  NUVEK::Repair(d.car());
  d.RunFor(0.5f);  // the repair runs on the next frame
  // Background copies land on the first frame after their task is done (real time).
  for (int n = 0; n < 2000 && damage->BusyInBackground(); ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d.Frame();
  }
  const bool restored = Restored(*damage);
  ctx.report["repair_restored"] = restored;

  return at50 > 0.0f && at100 > 0.0f && after50.dentedVertices > 0 && roundTrip && restored;
}
NUVEK_SCENARIO("crash", Crash);

}  // namespace
