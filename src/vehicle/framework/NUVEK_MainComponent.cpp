/*
 * Finds the parts of a vehicle from its root, caches them and starts them up. OnCreate drives
 * this: it calls the getters to fill the caches, lets the kind table's rows add theirs, then
 * passes the car controller to the Initialize of the components and upgrade components it found.
 * Later calls to most getters are served from the cache and search again only while the slot is
 * empty. The front and rear axles and the four role lists are instead checked against the axle
 * manager's current list on each call, so they follow changes in the axles.
 */
#include "vehicle/framework/NUVEK_MainComponent.h"

#include "engine/physics/Rigidbody.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_KindTable.h"
#include "vehicle/drivetrain/NUVEK_Clutch.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/framework/NUVEK_Singleton.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/effects/NUVEK_Audio.h"
#include "vehicle/effects/NUVEK_Lod.h"
#include "vehicle/effects/NUVEK_Particles.h"

template <class T>
T* NUVEK_MainComponent::ChildLookup(engine::Ref<T>& cache) {
  // A miss is not remembered: while the slot is empty each call searches again, which costs time
  // for parts the vehicle lacks but finds one added later.
  if (!cache) cache = NUVEK_TryGetComponentInChildren::Get<T>(transform());
  return cache.get();
}

NUVEK_Settings* NUVEK_MainComponent::NUVEKSettings() {
  // The field is a plain pointer that does not keep the asset alive. It relies on the static
  // instance in NUVEK_Settings, so it must not be used once ResetInstance has let the asset go.
  if (!_NUVEKSettings) _NUVEKSettings = NUVEK_Settings::Instance();
  return _NUVEKSettings;
}

NUVEK_GroundMaterials* NUVEK_MainComponent::NUVEKGroundMaterials() {
  if (!_NUVEKGroundMaterials) _NUVEKGroundMaterials = NUVEK_GroundMaterials::Instance();
  return _NUVEKGroundMaterials;
}

NUVEK_CarController* NUVEK_MainComponent::CarController() {
  if (!_carController) _carController = GetComponent<NUVEK_CarController>();
  return _carController.get();
}
void NUVEK_MainComponent::SetCarController(NUVEK_CarController* v) { _carController = v; }

engine::Rigidbody* NUVEK_MainComponent::Rigid() {
  if (!_rigid) _rigid = GetComponent<engine::Rigidbody>();
  return _rigid.get();
}

NUVEK_Input* NUVEK_MainComponent::Inputs() { return ChildLookup(_inputs); }
// Passing null to a setter only empties the slot: the next getter call searches again and can
// bring the same component back.
void NUVEK_MainComponent::SetInputs(NUVEK_Input* v) { _inputs = v; }
NUVEK_Engine* NUVEK_MainComponent::Engine() { return ChildLookup(_engine); }
void NUVEK_MainComponent::SetEngineComponent(NUVEK_Engine* v) { _engine = v; }
NUVEK_Clutch* NUVEK_MainComponent::Clutch() { return ChildLookup(_clutch); }
void NUVEK_MainComponent::SetClutch(NUVEK_Clutch* v) { _clutch = v; }
NUVEK_Gearbox* NUVEK_MainComponent::Gearbox() { return ChildLookup(_gearbox); }
void NUVEK_MainComponent::SetGearbox(NUVEK_Gearbox* v) { _gearbox = v; }
NUVEK_Differential* NUVEK_MainComponent::Differential() { return ChildLookup(_differential); }
void NUVEK_MainComponent::SetDifferential(NUVEK_Differential* v) { _differential = v; }
NUVEK_Axles* NUVEK_MainComponent::AxleManager() { return ChildLookup(_axles); }
void NUVEK_MainComponent::SetAxleManager(NUVEK_Axles* v) { _axles = v; }
NUVEK_AeroDynamics* NUVEK_MainComponent::AeroDynamics() { return ChildLookup(_aero); }
void NUVEK_MainComponent::SetAeroDynamics(NUVEK_AeroDynamics* v) { _aero = v; }
NUVEK_Audio* NUVEK_MainComponent::Audio() { return ChildLookup(_audio); }
void NUVEK_MainComponent::SetAudio(NUVEK_Audio* v) { _audio = v; }
NUVEK_Lights* NUVEK_MainComponent::Lights() { return ChildLookup(_lights); }
void NUVEK_MainComponent::SetLights(NUVEK_Lights* v) { _lights = v; }
NUVEK_Stability* NUVEK_MainComponent::Stability() { return ChildLookup(_stability); }
void NUVEK_MainComponent::SetStability(NUVEK_Stability* v) { _stability = v; }
NUVEK_Damage* NUVEK_MainComponent::Damage() { return ChildLookup(_damage); }
void NUVEK_MainComponent::SetDamage(NUVEK_Damage* v) { _damage = v; }
NUVEK_Particles* NUVEK_MainComponent::Particles() { return ChildLookup(_particles); }
void NUVEK_MainComponent::SetParticles(NUVEK_Particles* v) { _particles = v; }
NUVEK_OtherAddons* NUVEK_MainComponent::OtherAddonsManager() { return ChildLookup(_otherAddons); }
void NUVEK_MainComponent::SetOtherAddonsManager(NUVEK_OtherAddons* v) { _otherAddons = v; }
NUVEK_Lod* NUVEK_MainComponent::LOD() { return ChildLookup(_LOD); }
void NUVEK_MainComponent::SetLOD(NUVEK_Lod* v) { _LOD = v; }

const std::vector<engine::Ref<NUVEK_WheelCollider>>& NUVEK_MainComponent::AllWheelColliders() {
  // The list counts as empty when no entry holds a wheel: {null, null} is refilled, but {null,
  // wheel} is returned as it stands. Callers must therefore test each entry, and a wheel added
  // later is not picked up while one old entry is still set.
  bool empty = true;
  for (const auto& w : _allWheelColliders) empty = empty && !w;
  if (empty) {
    _allWheelColliders.clear();
    for (NUVEK_WheelCollider* w : GetComponentsInChildren<NUVEK_WheelCollider>(true)) _allWheelColliders.emplace_back(w);
  }
  return _allWheelColliders;
}

namespace {
// Forward coordinate of an axle's left wheel in its parent's space.
bool AxleZ(NUVEK_Axle* axle, float& z) {
  NUVEK_WheelCollider* left = axle ? axle->leftWheelCollider.get() : nullptr;
  if (!left) return false;
  z = left->transform()->localPosition().z;
  return true;
}
}  // namespace

// The axle whose left wheel lies furthest forward (front) or back; on equal values the later
// axle in the list wins. None with fewer than two axles.
NUVEK_Axle* NUVEK_MainComponent::ExtremeAxle(bool front, engine::Ref<NUVEK_Axle>& cache) {
  NUVEK_Axles* manager = AxleManager();
  // Cleared before the size check, so a vehicle that drops below two axles does not keep an axle
  // from an earlier call.
  cache.reset();
  if (!manager || manager->Axles().size() < 2) return nullptr;
  float best = 0.0f;
  bool have = false;
  for (const auto& a : manager->Axles()) {
    float z = 0.0f;
    if (!AxleZ(a.get(), z)) continue;
    // `have` lets the first usable axle in whatever its sign; without it a front axle at z = -0.5
    // would lose to the starting 0. With z values 1.4, -1.3, -1.3 the front search keeps the first
    // axle, and the rear search moves to the second and then, through the equal sign, to the
    // third.
    if (!have || (front ? z >= best : z <= best)) {
      best = z;
      cache = a;
      have = true;
    }
  }
  return cache.get();
}

NUVEK_Axle* NUVEK_MainComponent::FrontAxle() { return ExtremeAxle(true, _axleFront); }
NUVEK_Axle* NUVEK_MainComponent::RearAxle() { return ExtremeAxle(false, _axleRear); }

void NUVEK_MainComponent::RebuildRoleList(std::vector<engine::Ref<NUVEK_Axle>>& list, bool NUVEK_Axle::*flag) {
  NUVEK_Axles* manager = AxleManager();
  if (!manager || manager->Axles().empty()) return;
  // Asked several times a step and nearly always the same: rebuilt only when the roles changed.
  size_t n = 0;
  // Walks the axles beside the cached list, with n as the position reached in it. Order counts
  // too: with {A, C} cached and B between them gaining the role, B meets C at position 1 and the
  // list is rebuilt.
  bool same = true;
  for (const auto& a : manager->Axles()) {
    NUVEK_Axle* axle = a.get();
    if (!axle || !(axle->*flag)) continue;
    if (n >= list.size() || list[n].get() != axle) {
      same = false;
      break;
    }
    ++n;
  }
  // The count catches a lost role at the end: with {A, C} cached and C's flag cleared, the walk
  // agrees on A but stops at n = 1 against a size of 2.
  if (same && n == list.size()) return;
  list.clear();
  for (const auto& a : manager->Axles())
    if (a && (*a).*flag) list.push_back(a);
}

// The role getters return the cached vector itself, and a call after a role change refills it in
// place. Do not ask for the same list again while looping over it if flags may have changed.
const std::vector<engine::Ref<NUVEK_Axle>>& NUVEK_MainComponent::PoweredAxles() {
  RebuildRoleList(_poweredAxles, &NUVEK_Axle::isPower);
  return _poweredAxles;
}
const std::vector<engine::Ref<NUVEK_Axle>>& NUVEK_MainComponent::BrakedAxles() {
  RebuildRoleList(_brakedAxles, &NUVEK_Axle::isBrake);
  return _brakedAxles;
}
const std::vector<engine::Ref<NUVEK_Axle>>& NUVEK_MainComponent::SteeredAxles() {
  RebuildRoleList(_steeredAxles, &NUVEK_Axle::isSteer);
  return _steeredAxles;
}
const std::vector<engine::Ref<NUVEK_Axle>>& NUVEK_MainComponent::HandbrakedAxles() {
  RebuildRoleList(_handbrakedAxles, &NUVEK_Axle::isHandbrake);
  return _handbrakedAxles;
}

void NUVEK_MainComponent::OnCreate() {
  // Gathering: fill every cache in a fixed order, then hand the controller to each component.
  NUVEK_CarController* self = dynamic_cast<NUVEK_CarController*>(this);
  // The cast gives null when this object is not itself a car controller; the next call then looks
  // for one with GetComponent.
  _carController = self;
  CarController();
  Rigid();
  Engine();
  Clutch();
  Gearbox();
  Differential();
  AxleManager();
  FrontAxle();
  RearAxle();
  AllWheelColliders();
  AeroDynamics();
  Inputs();
  Audio();
  Lights();
  Stability();
  Damage();
  // Gather functions run here can rely on the caches filled above; the slots below are still
  // filled on demand if they ask for them.
  NUVEK_GatherKinds(this);  // the customizer, and the lookups of other libraries' kinds
  LOD();
  OtherAddonsManager();
  PoweredAxles();
  BrakedAxles();
  SteeredAxles();
  HandbrakedAxles();
  components = gameObject()->GetComponentsInChildren<INUVEK_Component>(true);
  upgradeComponents = gameObject()->GetComponentsInChildren<INUVEK_UpgradeComponent>(true);
  NUVEK_CarController* controller = CarController();
  // Plain components are initialized before upgrade components. Initialize must not add to or
  // clear these two vectors, since the loops hold iterators into them, and it receives null when
  // no controller was found.
  for (INUVEK_Component* c : components) c->Initialize(controller);
  for (INUVEK_UpgradeComponent* c : upgradeComponents) c->Initialize(controller);
}
