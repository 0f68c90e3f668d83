/*
 * Swaps the look of a vehicle's wheels for a design from the shared NUVEK_ChangableWheels table.
 * Initialize, Fit and Restore choose a template and hand it to ChangeWheels, which clones it under
 * each wheel model and scales the clone with the help of RadiusOf. DefaultWheelObj keeps a hidden
 * clone of the vehicle's own wheel, which Restore uses as its template. ChangeWheels ignores
 * inactive templates, so that clone has to be switched on around the call.
 */
#include "customization/NUVEK_VehicleUpgrade_WheelManager.h"

#include "customization/NUVEK_ChangableWheels.h"
#include "customization/NUVEK_CustomizationLoadout.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

NUVEK_ChangableWheels* NUVEK_ChangableWheels::Instance() {
  // Loaded on first use and shared by all vehicles; if the load yields nothing, the next call
  // tries again.
  if (!instance) instance = engine::Assets::Load<NUVEK_ChangableWheels>("NUVEK_ChangableWheels");
  return instance.get();
}

void NUVEK_ChangableWheels::ResetInstance() { instance.reset(); }

NUVEK_REGISTER_ASSET(NUVEK_ChangableWheels);

void NUVEK_VehicleUpgrade_WheelManager::Reflect(engine::Reflector& r) {
  NUVEK_UpgradeComponent::Reflect(r);
  r.Field("wheelIndex", wheelIndex);
}

GameObject* NUVEK_VehicleUpgrade_WheelManager::DefaultWheelObj() {
  if (defaultWheelObj || !world()) return defaultWheelObj.get();
  NUVEK_CarController* v = CarController();
  if (!v) return nullptr;
  for (const auto& w : v->AllWheelColliders()) {
    if (!w || !w->gameObject()->activeInHierarchy()) continue;
    // The first active wheel decides: if it has no model, the search ends with nothing cached, and
    // a later call looks again.
    if (!w->wheelModel) return nullptr;
    GameObject* copy = world()->Instantiate(w->wheelModel->gameObject(), transform());
    copy->transform()->SetLocalPose({}, Quaternion::identity());
    copy->transform()->SetLocalScale(Vector3::one());
    copy->SetActive(false);
    defaultWheelObj = copy;
    break;
  }
  return defaultWheelObj.get();
}

void NUVEK_VehicleUpgrade_WheelManager::Initialize() {
  // Makes the clone before ChangeWheels below adds a design. Cloning takes the wheel model with
  // its children, so a clone made afterwards would contain the fitted design as well.
  if (GameObject* d = DefaultWheelObj()) d->SetActive(false);
  NUVEK_CustomizationLoadout* record = Loadout();
  if (!record) return;
  wheelIndex = record->wheel;
  if (wheelIndex == -1) return;
  NUVEK_ChangableWheels* table = NUVEK_ChangableWheels::Instance();
  // A stored index beyond the table fits nothing.
  if (!table || wheelIndex < 0 || wheelIndex >= static_cast<int>(table->wheels.size())) return;
  ChangeWheels(table->wheels[static_cast<size_t>(wheelIndex)].wheel.get(), true);
}

bool NUVEK_VehicleUpgrade_WheelManager::Fit(int index) {
  wheelIndex = index;
  // False keeps UpdateWheel from recording; the wheels on the vehicle stay as they are.
  if (index == -1) return false;
  NUVEK_ChangableWheels* table = NUVEK_ChangableWheels::Instance();
  if (!table || index < 0 || index >= static_cast<int>(table->wheels.size()) ||
      !table->wheels[static_cast<size_t>(index)].wheel) {
    engine::Log::Error("NUVEK_ChangableWheels doesn't have that wheelIndex numbered " + std::to_string(index));
    return false;
  }
  ChangeWheels(table->wheels[static_cast<size_t>(index)].wheel.get(), true);
  return true;
}

void NUVEK_VehicleUpgrade_WheelManager::UpdateWheel(int index) {
  if (Fit(index)) RecordChange();
}

void NUVEK_VehicleUpgrade_WheelManager::UpdateWheelWithoutSave(int index) { Fit(index); }

float NUVEK_VehicleUpgrade_WheelManager::RadiusOf(GameObject* wheelTemplate) {
  if (!wheelTemplate) return 0.0f;
  engine::Transform* t = wheelTemplate->transform();
  const Quaternion kept = t->rotation();
  // Measured unrotated, so the template's current rotation does not alter the boxes; the kept
  // rotation is put back below.
  t->SetRotation(Quaternion::identity());
  // Mesh renderers only: trails and particles are no part of the tyre.
  bool any = false;
  engine::Bounds box;
  for (const engine::MeshRenderer* r : wheelTemplate->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    // The first box starts the union, so the default-constructed one does not count towards the
    // size.
    if (any) box.Encapsulate(r->bounds());
    else box = r->bounds();
    any = true;
  }
  t->SetRotation(kept);
  if (!any) return 0.0f;
  // Extents are half sizes: a wheel 0.3 wide and 0.8 tall and long gives 0.4, its radius.
  return std::max({box.extents.x, box.extents.y, box.extents.z});
}

void NUVEK_VehicleUpgrade_WheelManager::ChangeWheels(GameObject* wheelTemplate, bool applyRadius) {
  if (!wheelTemplate || !wheelTemplate->activeSelf() || !world()) return;
  NUVEK_CarController* v = CarController();
  if (!v) return;
  const auto& wheels = v->AllWheelColliders();
  if (wheels.empty()) return;
  const float designRadius = RadiusOf(wheelTemplate);
  for (const auto& w : wheels) {
    if (!w || !w->wheelModel) continue;
    engine::Transform* model = w->wheelModel.get();
    // Earlier designs and the model's own children are hidden, not destroyed.
    for (engine::Transform* child : model->children()) child->gameObject()->SetActive(false);
    GameObject* copy =
        world()->Instantiate(wheelTemplate, w->transform()->position(), w->transform()->rotation(), model);
    copy->transform()->SetLocalPose({}, Quaternion::identity());
    copy->SetActive(true);
    engine::WheelCollider* wc = w->WheelCollider();
    // The table's designs are drawn at one size and shared by every vehicle: each copy is scaled
    // to this wheel's own radius, so the truck keeps its tall tyres and its ride height.
    const float ownRadius = wc ? wc->radius : 0.0f;
    const float modelScale = model->lossyScale().y;
    // The copy inherits the model's scale, so that is divided out. With an own radius of 0.6, a
    // design radius of 0.4 and a model scale of 2, the factor is 0.6 / 0.8 = 0.75, and the wheel
    // measures 0.4 * 0.75 * 2 = 0.6 again. If a measure is missing, the factor is 1.
    const float scale = designRadius > 0.0f && ownRadius > 0.0f && modelScale > 0.0f
                            ? ownRadius / (designRadius * modelScale)
                            : 1.0f;
    Vector3 s = copy->transform()->localScale() * scale;
    // A right-hand wheel shows its outer face to the right: mirrored.
    if (w->transform()->localPosition().x > 0.0f) s.x = -s.x;
    copy->transform()->SetLocalScale(s);
    // The fitted wheel's radius as measured, which the scaling made the wheel's own.
    if (applyRadius && wc && designRadius > 0.0f) wc->radius = designRadius * scale * modelScale;
  }
}

void NUVEK_VehicleUpgrade_WheelManager::Restore() {
  wheelIndex = 0;
  GameObject* own = DefaultWheelObj();
  if (!own) {
    NUVEK_ChangableWheels* table = NUVEK_ChangableWheels::Instance();
    // With no wheel of its own to copy, the vehicle gets the table's first entry.
    if (table && !table->wheels.empty()) ChangeWheels(table->wheels[0].wheel.get(), true);
    return;
  }
  // Must be active before ChangeWheels, which would otherwise return at once; it is hidden again
  // afterwards because it serves only as a template.
  own->SetActive(true);
  for (engine::Transform* child : own->transform()->children()) child->gameObject()->SetActive(true);
  ChangeWheels(own, true);
  own->SetActive(false);
}

NUVEK_REGISTER_COMPONENT(NUVEK_VehicleUpgrade_WheelManager);
