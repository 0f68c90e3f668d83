/*
 * Turns collisions into damage to a vehicle's meshes, wheels, parts and lamps. At start it
 * collects these, unless they were authored by hand, and copies their undamaged vertices and wheel
 * places. A collision is filtered by layer and scaled to an impact, and Damage() then passes the
 * blow to one method per kind of target. Dents and wheel shifts go into the damaged copies, not
 * straight into the meshes or wheel transforms, while detaching a wheel and hitting parts or lamps
 * take effect at once. The data lists run parallel to meshFilters and wheels, so they must be
 * rebuilt when those lists change.
 */
#include "vehicle/addons/NUVEK_Damage.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/addons/NUVEK_DetachablePart.h"
#include "vehicle/cameras/NUVEK_GetBounds.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::Mathf;
using engine::Vector3;

namespace {
// Impulse (N·s) that makes one unit of impact.
constexpr float kImpulsePerImpact = 7500.0f;
// Upper end of the impact scale; stronger blows count the same as this.
constexpr float kMaximumImpact = 10.0f;
}  // namespace

void NUVEK_Damage::OriginalMeshVerts::Reflect(engine::Reflector& r) { r.Field("meshVerts", meshVerts); }

void NUVEK_Damage::OriginalWheelPos::Reflect(engine::Reflector& r) {
  r.Field("wheelPosition", wheelPosition);
  r.Field("wheelRotation", wheelRotation);
}

void NUVEK_Damage::DamageData::Reflect(engine::Reflector& r) {
  r.Field("originalMeshData", originalMeshData);
  r.Field("damagedMeshData", damagedMeshData);
  r.Field("originalWheelData", originalWheelData);
  r.Field("damagedWheelData", damagedWheelData);
  // Bools one by one: a packed bool list hands out no references.
  size_t n = lightData.size();
  if (r.BeginArray("lightData", n)) {
    // The list gets its full length first, so that the loop can write by index.
    if (r.IsReading()) lightData.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
      bool broken = lightData[i];
      r.Field(nullptr, broken);
      lightData[i] = broken;
    }
    r.EndArray();
  }
}

void NUVEK_Damage::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("saveName", saveName);
  r.Field("meshFilters", meshFilters);
  r.Field("lights", lights);
  r.Field("parts", parts);
  r.Field("wheels", wheels);
  r.Field("automaticInstallation", automaticInstallation);
  // The mask travels as a signed int and its bits survive the round trip: a mask with all bits set
  // is stored as -1 and comes back whole.
  int filter = static_cast<int>(damageFilter);
  r.Field("damageFilter", filter);
  damageFilter = static_cast<unsigned>(filter);
  r.Field("maximumDamage", maximumDamage);
  r.Field("processInactiveGameobjects", processInactiveGameobjects);
  r.Field("meshDeformation", meshDeformation);
  r.Field("deformationRadius", deformationRadius);
  r.Field("deformationMultiplier", deformationMultiplier);
  r.Field("minimumCollisionImpulse", minimumCollisionImpulse);
  r.Field("minimumVertDistanceForDamagedMesh", minimumVertDistanceForDamagedMesh);
  r.Field("recalculateNormals", recalculateNormals);
  r.Field("recalculateBounds", recalculateBounds);
  r.Field("wheelDamage", wheelDamage);
  r.Field("wheelDamageRadius", wheelDamageRadius);
  r.Field("wheelDamageMultiplier", wheelDamageMultiplier);
  r.Field("wheelDetachment", wheelDetachment);
  r.Field("lightDamage", lightDamage);
  r.Field("lightDamageRadius", lightDamageRadius);
  r.Field("lightDamageMultiplier", lightDamageMultiplier);
  r.Field("partDamage", partDamage);
  r.Field("partDamageRadius", partDamageRadius);
  r.Field("partDamageMultiplier", partDamageMultiplier);
}

// Returns the state flags to undamaged with no work pending. The vertex and wheel data are not
// touched.
void NUVEK_Damage::Reload() {
  repairNow = false;
  repaired = true;
  deformingNow = false;
  deformed = false;
}

// --- start ---------------------------------------------------------------------------------------

void NUVEK_Damage::OnStart() {
  NUVEK_Component::OnStart();
  Reload();
  // Installing replaces the authored lists; with the switch off they are used as they stand.
  if (automaticInstallation) Install();
  // Has to follow Install(), because the data lists take their lengths from the lists filled
  // there.
  TakeOriginals();
}

// Fills the wheel, mesh, part and lamp lists from the whole car, or from this object's own subtree
// when there is no car controller.
void NUVEK_Damage::Install() {
  NUVEK_CarController* car = CarController();
  engine::GameObject* root = car ? car->gameObject() : gameObject();
  const bool inactive = processInactiveGameobjects;

  // Wheels first: meshes below a wheel model never dent.
  wheels.clear();
  for (NUVEK_WheelCollider* w : root->GetComponentsInChildren<NUVEK_WheelCollider>(inactive)) wheels.emplace_back(w);
  auto belowWheel = [&](engine::Transform* t) {
    for (const auto& w : wheels)
      if (w && w->wheelModel && t->IsChildOf(w->wheelModel.get())) return true;
    return false;
  };

  meshFilters.clear();
  for (engine::MeshRenderer* mr : root->GetComponentsInChildren<engine::MeshRenderer>(inactive)) {
    if (!mr->mesh) continue;
    // Denting needs the vertices, so a mesh that cannot be read is reported and left out while the
    // rest are still taken.
    if (!mr->mesh->isReadable) {
      engine::Log::Error("Not deformable mesh detected. Mesh of the " + mr->gameObject()->name +
                         " isReadable is false; Read/Write must be enabled in import settings for this model to use "
                         "with damage component!");
      continue;
    }
    if (belowWheel(mr->transform())) continue;
    meshFilters.emplace_back(mr);
  }
  parts.clear();
  for (NUVEK_DetachablePart* p : root->GetComponentsInChildren<NUVEK_DetachablePart>(inactive)) parts.emplace_back(p);
  lights.clear();
  for (NUVEK_Light* l : root->GetComponentsInChildren<NUVEK_Light>(inactive)) lights.emplace_back(l);
}

// Takes the undamaged state as the reference for the damage limits, and starts the damaged copies
// equal to it. Calling it on a dented vehicle would make the dents the new reference.
void NUVEK_Damage::TakeOriginals() {
  originalMeshData.assign(meshFilters.size(), {});
  damagedMeshData.assign(meshFilters.size(), {});
  triangles_.assign(meshFilters.size(), nullptr);
  for (size_t i = 0; i < meshFilters.size(); ++i) {
    engine::MeshRenderer* mr = meshFilters[i].get();
    engine::Mesh* mesh = mr && mr->mesh ? mr->GetOwnMesh() : nullptr;
    // The slot stays in place with empty vertices, which keeps the indices aligned; DentMeshes
    // passes over it.
    if (!mesh) continue;
    mesh->MarkDynamic();
    originalMeshData[i].meshVerts = mesh->vertices();
    damagedMeshData[i].meshVerts = mesh->vertices();
    triangles_[i] = std::make_shared<const std::vector<uint32_t>>(mesh->triangles());
  }
  originalWheelData.assign(wheels.size(), {});
  damagedWheelData.assign(wheels.size(), {});
  for (size_t k = 0; k < wheels.size(); ++k) {
    NUVEK_WheelCollider* w = wheels[k].get();
    if (!w) continue;
    originalWheelData[k] = {w->transform()->localPosition(), w->transform()->localRotation()};
    damagedWheelData[k] = originalWheelData[k];
  }
}

// --- a collision -------------------------------------------------------------------------------

void NUVEK_Damage::OnCollision(const engine::Collision& collision) {
  if (!enabled()) return;
  // A collision without an object is treated as layer 0.
  const int layer = collision.gameObject ? collision.gameObject->layer : 0;
  // The range is tested before the shift, since shifting a 32-bit value by 32 or more is
  // undefined. Layer 3, for example, tests the bit with value 8.
  if (layer < 0 || layer > 31 || !(damageFilter & (1u << static_cast<unsigned>(layer)))) return;
  // An impulse of 15000 N·s gives an impact of 2, and 90000 gives 12, which is cut to 10 below.
  // Anything under the minimum becomes 0 and is ignored.
  float impact = collision.impulse.magnitude() / kImpulsePerImpact;
  if (impact < minimumCollisionImpulse) impact = 0.0f;
  if (impact > kMaximumImpact) impact = kMaximumImpact;
  if (impact <= 0.0f) return;
  // One contact stands for the whole collision; further ones are not used.
  if (!collision.contacts.empty()) contactPoint = collision.contacts[0];
  else contactPoint = engine::ContactPoint{};
  Damage(impact, contactPoint.point);
}

// Applies one blow at a world position. The order matters little between the four kinds of target,
// but the flags, the contact point and the direction must be set first.
void NUVEK_Damage::Damage(float impact, Vector3 point) {
  if (!(impact > 0.0f)) return;  // also refuses NaN
  // Repeated here so the limit also holds for calls that do not come from OnCollision.
  impact = std::min(impact, kMaximumImpact);
  // A new blow withdraws a requested repair and marks the deformation as unfinished.
  repairNow = false;
  repaired = false;
  deformingNow = true;
  deformed = false;
  contactPoint.point = point;

  // Towards the vehicle's centre: a blow pushes the panel in.
  NUVEK_CarController* car = CarController();
  const Vector3 centre = car ? car->transform()->position() : transform()->position();
  // This vector points outward, from the centre to the contact; the methods below negate it to
  // push inward.
  Vector3 d = point - centre;
  // A contact practically at the centre has no direction. With a zero vector meshes and wheels are
  // not pushed, while parts and lamps are still hit.
  d = d.magnitude() > 1e-5f ? d.normalized() : Vector3::zero();

  if (meshDeformation && !meshFilters.empty()) DentMeshes(impact, point, d);
  if (wheelDamage && !wheels.empty()) DamageWheels(impact, point, d);
  if (partDamage && !parts.empty()) DamageParts(impact, point);
  // The lamps come from the car's light manager, not from this component's own list.
  if (lightDamage && car && car->Lights() && !car->Lights()->lights.empty()) DamageLights(impact, point);
}

// Pushes the vertices near the contact inward in the damaged copy of each active mesh, strongest
// at the contact and fading to nothing at the radius.
void NUVEK_Damage::DentMeshes(float impact, Vector3 point, Vector3 d) {
  const float radius = deformationRadius;
  // Written this way round to refuse NaN too; the radius is a divisor further down.
  if (!(radius > 0.0f)) return;
  // The second bound covers meshes added to the list after the originals were taken.
  for (size_t i = 0; i < meshFilters.size() && i < damagedMeshData.size(); ++i) {
    engine::MeshRenderer* mr = meshFilters[i].get();
    if (!mr || !mr->mesh || !mr->gameObject()->activeInHierarchy()) continue;
    std::vector<Vector3>& verts = damagedMeshData[i].meshVerts;
    const std::vector<Vector3>& orig = originalMeshData[i].meshVerts;
    if (verts.empty()) continue;
    const engine::Matrix4x4& toWorld = mr->transform()->localToWorldMatrix();
    const engine::Matrix4x4 toLocal = toWorld.inverse();
    const Vector3 local = toLocal.MultiplyPoint3x4(point);

    // Only a mesh that reaches the contact dents.
    size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (size_t v = 0; v < verts.size(); ++v) {
      const float sq = (verts[v] - local).sqrMagnitude();
      if (sq < best) best = sq, nearest = v;
    }
    // The nearest vertex was found in the mesh's own space, but its reach is judged in world
    // units. Earlier dents count, because the vertices searched are the damaged ones.
    if ((toWorld.MultiplyPoint3x4(verts[nearest]) - point).magnitude() > radius) continue;

    // The push is a world direction; carried into the mesh's own axes it keeps its side on a
    // mirrored part (a right door drawn with the left door's mesh at scale x = -1).
    const Vector3 pushLocal = toLocal.MultiplyVector(-d * (impact * deformationMultiplier / 10.0f));
    const float radiusSq = radius * radius;
    for (size_t v = 0; v < verts.size(); ++v) {
      const float sq = (local - verts[v]).sqrMagnitude();
      if (sq > radiusSq) continue;
      // The fall-off is 0 at the contact and 1 at the radius. With impact 5, a multiplier of 1 and
      // an unscaled mesh the full push is 0.5, so a vertex at half the radius moves 0.25.
      const float t = Mathf::Clamp01(std::sqrt(sq) / radius);
      Vector3 moved = verts[v] + pushLocal * (1.0f - t);
      // The limit is measured from the undamaged vertex, so repeated blows cannot add up past it.
      // With a limit of 0.5, an offset of 0.8 is drawn back to 0.5 in the same direction. Zero or
      // less means no limit.
      if (maximumDamage > 0.0f && v < orig.size()) {
        const Vector3 off = moved - orig[v];
        if (off.magnitude() > maximumDamage) moved = orig[v] + off.normalized() * maximumDamage;
      }
      verts[v] = moved;
    }
  }
}

// Shifts the stored place of each wheel near the contact and detaches a wheel that has moved too
// far.
void NUVEK_Damage::DamageWheels(float impact, Vector3 point, Vector3 d) {
  for (size_t k = 0; k < wheels.size() && k < damagedWheelData.size(); ++k) {
    NUVEK_WheelCollider* w = wheels[k].get();
    engine::WheelCollider* wc = w ? w->WheelCollider() : nullptr;
    // A detached wheel has its collider switched off, so later blows pass it by.
    if (!wc || !wc->enabled()) continue;
    const float dist = (wc->ClosestPointOnBounds(point) - point).magnitude();
    // This also keeps the division below valid: a radius of zero or less never gets past this
    // test.
    if (dist >= wheelDamageRadius) continue;
    const float t = Mathf::Clamp01(dist / wheelDamageRadius);
    // The wheel's place is kept under its parent (the axle): move it there.
    engine::Transform* parent = w->transform()->parent();
    // Starts from the damaged place, so successive blows add up.
    const Vector3 target = damagedWheelData[k].wheelPosition;
    Vector3 world = parent ? parent->TransformPoint(target) : target;
    // At the contact itself, an impact of 10 with a multiplier of 1 moves the wheel 10 / 50 = 0.2
    // world units.
    world += -d * impact * (1.0f - t) * wheelDamageMultiplier / 50.0f;
    const Vector3 moved = parent ? parent->InverseTransformPoint(world) : world;
    // A wheel comes off at half the mesh limit: with maximumDamage 0.5, once it is more than 0.25
    // from its original place, measured in the parent's space. Without a limit no wheel comes off.
    if (maximumDamage > 0.0f && (moved - originalWheelData[k].wheelPosition).magnitude() > maximumDamage * 0.5f &&
        wheelDetachment && wc->enabled())
      DetachWheel(w);
    damagedWheelData[k].wheelPosition = moved;
  }
}

void NUVEK_Damage::DetachWheel(NUVEK_WheelCollider* wheel) {
  if (!wheel->enabled()) return;
  // Switched off before the model is looked at, so a wheel without a model still stops carrying
  // the car.
  if (engine::WheelCollider* wc = wheel->WheelCollider()) wc->SetEnabled(false);
  engine::Transform* model = wheel->wheelModel.get();
  engine::World* w = world();
  if (!model || !w) return;
  // A free copy of the wheel rolls away; the vehicle's own model is hidden with its collider.
  engine::GameObject* copy = w->Instantiate(model->gameObject(), model->position(), model->rotation());
  if (!copy) return;
  // The free copy does not inherit the scale of the vehicle's hierarchy, so it takes the model's
  // world scale as its own.
  copy->transform()->SetLocalScale(model->lossyScale());
  copy->SetActive(true);
  copy->AddComponentWith<engine::Rigidbody>([&](engine::Rigidbody& body) { body.mass = 20.0f; });
  engine::GameObject* holder = w->CreateObject("Mesh Collider", copy->transform());
  // The holder has to be in place before its matrix is read below, or the collider points would be
  // offset from the mesh.
  holder->transform()->SetPosition(NUVEK_GetBounds::GetBoundsCenter(copy->transform()));
  if (engine::MeshRenderer* biggest = NUVEK_GetBounds::GetBiggestMesh(copy->transform()); biggest && biggest->mesh) {
    const engine::Mesh& m = *biggest->mesh;
    // The collider sits at the bounds centre: its points are the mesh's, taken there.
    std::vector<Vector3> points;
    points.reserve(m.vertices().size());
    // Goes from mesh space to world space and on into the holder's space.
    const engine::Matrix4x4 toHolder = holder->transform()->worldToLocalMatrix() * biggest->transform()->localToWorldMatrix();
    for (const Vector3& p : m.vertices()) points.push_back(toHolder.MultiplyPoint3x4(p));
    holder->AddComponentWith<engine::MeshCollider>([&](engine::MeshCollider& c) {
      c.convex = true;
      c.vertices = std::move(points);
    });
  }
}

// Passes the blow to each active part, which handles the strength it is given itself.
void NUVEK_Damage::DamageParts(float impact, Vector3 point) {
  for (const auto& ref : parts) {
    NUVEK_DetachablePart* part = ref.get();
    if (!part || !part->gameObject()->activeInHierarchy()) continue;
    engine::Collider* first = part->partColliders.empty() ? nullptr : part->partColliders[0].get();
    // The first collider decides the distance. Such a part is judged by deformationRadius with a
    // fading hit; a part without one is judged by its origin and partDamageRadius, at full
    // strength.
    if (!part->partColliders.empty() && first) {
      const float dist = (first->ClosestPointOnBounds(point) - point).magnitude();
      if (dist > deformationRadius) continue;
      const float t = Mathf::Clamp01(dist / deformationRadius);
      // With impact 4, a contact at a quarter of the radius and a multiplier of 1, the part
      // receives 4 - 0.25 * 4 = 3.
      part->OnCollision((impact - t * impact) * partDamageMultiplier);
    } else if ((part->transform()->position() - point).magnitude() < partDamageRadius) {
      part->OnCollision(partDamageMultiplier * impact);
    }
  }
}

void NUVEK_Damage::DamageLights(float impact, Vector3 point) {
  // Damage() has already tested the car and its manager; another caller would have to do the same.
  NUVEK_Lights* manager = CarController()->Lights();
  for (const auto& ref : manager->lights) {
    NUVEK_Light* lamp = ref.get();
    if (!lamp || !lamp->isBreakable || !lamp->gameObject()->activeInHierarchy()) continue;
    // Within the radius each lamp gets the same strength, with no fading over distance.
    if ((lamp->transform()->position() - point).magnitude() < lightDamageRadius)
      lamp->OnCollision(lightDamageMultiplier * impact);
  }
}

void NUVEK_Damage::OnDestroyed() {
  // Cancelled before the base class tears down, and only if a source was ever created.
  if (cancellationTokenSource) cancellationTokenSource->Cancel();
  NUVEK_Component::OnDestroyed();
}

NUVEK_REGISTER_COMPONENT(NUVEK_Damage);
