#include "vehicle/wheels/NUVEK_WheelCollider.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/effects/NUVEK_AudioSource.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kHandbrakeFullTorque = 1000.0f;    // N·m of handbrake torque that counts as a full pull
// Ackermann steering: the steering angle in radians times kAckermannGain, times the side's factor
// (degrees per radian), gives the wheel's angle: the inner wheel turns 1.153 × the steering, the
// outer one 0.921 ×.
constexpr float kAckermannGain = 2.55f;
constexpr float kInsideWheelFactor = 25.906507f;   // degrees per radian
constexpr float kOutsideWheelFactor = 20.695451f;  // degrees per radian
constexpr float kTcsMinSlip = 0.05f;               // forward slip below which the TCS cut is not applied
constexpr float kReverseTorqueDeadband = 1.0f;     // N·m, reverse torque smaller than this is dropped
constexpr float kDeflateKick = 25.0f;              // m/s², strongest sideways kick of a flattening tyre
// Fixed wheel colliders (the settings' useFixedWheelColliders): wheel mass and tyre sub-steps.
constexpr float kBodyMassPerWheelMass = 25.0f;     // the wheel weighs 1/25 of the body
constexpr float kSubstepSpeed = 5.0f;              // m/s where the sub-step count changes
constexpr int kSubstepsBelow = 9, kSubstepsAbove = 6;
constexpr float kRpmToDegreesPerSecond = 6.0f;     // 1 rev/min = 360° / 60 s
constexpr float kSlipSmoothing = 10.0f;            // 1/s, rate at which the smoothed slips follow the tyre's
constexpr float kHandbrakeGripDivisor = 5.0f;      // a full handbrake takes a fifth of the sideways grip
constexpr float kDriftSlideScale = 50.0f;          // (m/s)², sideways speed² that gives drift slide 1
constexpr float kDriftSlideSmoothing = 5.0f;       // 1/s, rate at which the drift slide measure follows
// Drift mode, front wheels: the slide loosens their forward grip twice as fast, down to half the floor.
constexpr float kFrontDriftLoosening = 2.0f;
constexpr float kFrontDriftFloorShare = 0.5f;
constexpr float kMovingSpeed = 0.1f;               // m/s, below it the body counts as at rest
constexpr float kUnsetPointRadius = 0.1f;          // m, a mark point this near the world origin is unset
constexpr float kSkidPitchDrop = 0.2f;             // pitch drop of the skid sound at full volume
constexpr float kSkidSilentVolume = 0.05f;         // skid volume at or below which the sound stops
}  // namespace

// ---- services ----------------------------------------------------------------------------------

int NUVEK_WheelServices::AddSkidMark(Vector3 position, Vector3 normal, float intensity, float width, int lastIndex,
                                     int groundIndex) {
  return addSkidMark ? addSkidMark(position, normal, intensity, width, lastIndex, groundIndex) : -1;
}

std::vector<engine::TerrainCollider*> NUVEK_WheelServices::Terrains() {
  return terrains ? terrains() : std::vector<engine::TerrainCollider*>{};
}

void NUVEK_WheelServices::Reset() {
  addSkidMark = nullptr;
  terrainsInitialized = nullptr;
  terrains = nullptr;
}

// ---- wheel -------------------------------------------------------------------------------------

void NUVEK_WheelCollider::Reflect(engine::Reflector& r) {
  NUVEK_Component::Reflect(r);
  r.Field("alignWheels", alignWheels);
  r.Field("wheelModel", wheelModel);
  r.Field("width", width, {0, 10});
  r.Field("camber", camber);
  r.Field("caster", caster);
  r.Field("offset", offset);
  r.Field("drawSkid", drawSkid);
  r.Field("deflatedRadiusMultiplier", deflatedRadiusMultiplier);
  r.Field("deflatedStiffnessMultiplier", deflatedStiffnessMultiplier);
  r.Field("driftMode", driftMode);
  r.Field("minForwardStiffnessForDrift", minForwardStiffnessForDrift);
  r.Field("maxForwardStiffnessForDrift", maxForwardStiffnessForDrift);
  r.Field("minSidewaysStiffnessForDrift", minSidewaysStiffnessForDrift);
  r.Field("maxSidewaysStiffnessForDrift", maxSidewaysStiffnessForDrift);
}

engine::WheelCollider* NUVEK_WheelCollider::WheelCollider() {
  if (!_wheelCollider) _wheelCollider = GetComponent<engine::WheelCollider>();
  return _wheelCollider.get();
}

engine::Rigidbody* NUVEK_WheelCollider::Body() {
  NUVEK_CarController* car = CarController();
  return car ? car->Rigid() : nullptr;
}

bool NUVEK_WheelCollider::IsLeftWheel() const { return transform()->localPosition().x < 0.0f; }

namespace {
// The engine collider exists and is enabled: every operation of the wheel needs it.
bool Live(engine::WheelCollider* wc) { return wc && wc->enabled(); }
}  // namespace

void NUVEK_WheelCollider::AddMotorTorque(float torque) {
  if (Live(WheelCollider())) motorTorque += torque;
}

void NUVEK_WheelCollider::AddBrakeTorque(float torque) {
  if (Live(WheelCollider())) brakeTorque += torque;
}

void NUVEK_WheelCollider::AddHandbrakeTorque(float torque) {
  if (!Live(WheelCollider())) return;
  brakeTorque += torque;
  handbrakeInput += Mathf::Clamp01(torque / kHandbrakeFullTorque);
}

void NUVEK_WheelCollider::ApplySteering(float steering) {
  engine::WheelCollider* wc = WheelCollider();
  if (!Live(wc)) return;
  if (steering == 0.0f) {
    wc->steerAngle = 0.0f;
    return;
  }
  // The wheel on the inside of the turn steers more than the outer one.
  const bool right = transform()->localPosition().x >= 0.0f;
  const bool inside = steering > 0.0f ? right : !right;
  const float base = steering * (Mathf::PI / 180.0f) * kAckermannGain;
  wc->steerAngle = base * (inside ? kInsideWheelFactor : kOutsideWheelFactor);
}

void NUVEK_WheelCollider::CutTractionESP(float factor) {
  if (Live(WheelCollider())) cutTractionESP = factor;
}

void NUVEK_WheelCollider::CutTractionTCS(float factor) {
  if (Live(WheelCollider())) cutTractionTCS = factor;
}

void NUVEK_WheelCollider::CutBrakeABS(float factor) {
  if (Live(WheelCollider())) cutBrakeABS = factor;
}

namespace {
engine::WheelFrictionCurve MakeCurve(float extremumSlip, float extremumValue, float asymptoteSlip, float asymptoteValue) {
  engine::WheelFrictionCurve c;
  c.extremumSlip = extremumSlip;
  c.extremumValue = extremumValue;
  c.asymptoteSlip = asymptoteSlip;
  c.asymptoteValue = asymptoteValue;
  c.stiffness = 0.0f;
  return c;
}
}  // namespace

void NUVEK_WheelCollider::SetFrictionCurvesForward(float extremumSlip, float extremumValue, float asymptoteSlip,
                                                   float asymptoteValue) {
  forwardFrictionCurve = forwardFrictionCurve_Def = MakeCurve(extremumSlip, extremumValue, asymptoteSlip, asymptoteValue);
}

void NUVEK_WheelCollider::SetFrictionCurvesSideways(float extremumSlip, float extremumValue, float asymptoteSlip,
                                                    float asymptoteValue) {
  sidewaysFrictionCurve = sidewaysFrictionCurve_Def =
      MakeCurve(extremumSlip, extremumValue, asymptoteSlip, asymptoteValue);
}

void NUVEK_WheelCollider::Deflate() {
  engine::WheelCollider* wc = WheelCollider();
  if (!Live(wc) || deflated) return;
  deflated = true;
  if (defRadius == -1.0f) defRadius = wc->radius;
  wc->radius = deflatedRadiusMultiplier * defRadius;
  if (engine::Rigidbody* body = Body()) {
    const float r = engine::Random::Global().Range(-1.0f, 1.0f);
    body->AddForceAtPosition(transform()->right() * (r * kDeflateKick), transform()->position(),
                             engine::ForceMode::Acceleration);
  }
  if (NUVEK_CarController* car = CarController()) car->OnWheelDeflated();
}

void NUVEK_WheelCollider::Inflate() {
  engine::WheelCollider* wc = WheelCollider();
  if (!Live(wc) || !deflated) return;
  deflated = false;
  if (defRadius != -1.0f) wc->radius = defRadius;
  if (NUVEK_CarController* car = CarController()) car->OnWheelInflated();
}

void NUVEK_WheelCollider::AlignWheel() {
  Transform* model = wheelModel.get();
  engine::WheelCollider* wc = WheelCollider();
  if (!model || !wc) return;
  Vector3 centre = model->position(), extents;
  if (ModelBounds(model, centre, extents) && extents.y > 0.0f) wc->radius = extents.y;
  transform()->SetPosition(centre);
}

void NUVEK_WheelCollider::Reload() {
  cutTractionESP = cutTractionTCS = cutBrakeABS = 0.0f;
  bumpForce = oldForce = 0.0f;
  wheelRotation = 0.0f;
  motorTorque = brakeTorque = 0.0f;
  steerInput = handbrakeInput = 0.0f;
  wheelSlipAmountForward = wheelSlipAmountSideways = totalSlip = 0.0f;
  skidVolume = 0.0f;
  lastSkidmark = -1;
  lastSkidGround = -1;
}

const GroundMaterialFrictions& NUVEK_WheelCollider::Ground() {
  static const GroundMaterialFrictions fallback;
  NUVEK_GroundMaterials* grounds = NUVEKGroundMaterials();
  if (!grounds || grounds->frictions.empty()) {
    if (!loggedNoGround_) {
      loggedNoGround_ = true;
      engine::Log::Error("NUVEK_GroundMaterials: \"frictions\" needs entry 0 (the fallback ground); wheel " + name() +
                         " uses default grip.");
    }
    return fallback;
  }
  if (groundIndex < 0 || groundIndex >= static_cast<int>(grounds->frictions.size())) return grounds->frictions[0];
  return grounds->frictions[static_cast<size_t>(groundIndex)];
}

// ---- lifecycle ---------------------------------------------------------------------------------

void NUVEK_WheelCollider::OnCreate() {
  NUVEK_Component::OnCreate();
  if (!wheelModel) {
    engine::Log::Error("Wheel model is not selected for " + name() + ". Disabling this wheelcollider.");
    SetEnabled(false);
  }
}

void NUVEK_WheelCollider::OnStart() {
  NUVEK_Component::OnStart();
  if (engine::WheelCollider* wc = WheelCollider()) {
    NUVEK_Settings* settings = NUVEKSettings();
    if (settings && settings->useFixedWheelColliders) {
      if (engine::Rigidbody* body = Body()) wc->mass = body->GetMass() / kBodyMassPerWheelMass;
      wc->ConfigureVehicleSubsteps(kSubstepSpeed, kSubstepsBelow, kSubstepsAbove);
    }
    forwardFrictionCurve = forwardFrictionCurve_Def = wc->forwardFriction;
    sidewaysFrictionCurve = sidewaysFrictionCurve_Def = wc->sidewaysFriction;
  }
  // The skid sound: silent, looping and playing from the start; the volume follows the slip.
  if (NUVEK_CarController* car = CarController())
    skidAudioSource = NUVEK_AudioSource::NewAudioSource(car->gameObject(), "Skid Sound AudioSource", 5.0f, 50.0f, 0.0f,
                                                        nullptr, true, true, false);
  MakePivot();
}

bool NUVEK_WheelCollider::ModelBounds(const Transform* model, Vector3& centre, Vector3& extents) {
  // Only mesh renderers count: particles and trails are not part of the wheel's shape.
  bool any = false;
  engine::Bounds box;
  for (const engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    if (any) {
      box.Encapsulate(r->bounds());
    } else {
      box = r->bounds();
      any = true;
    }
  }
  if (any) {
    centre = box.center;
    extents = box.extents;
  }
  return any;
}

void NUVEK_WheelCollider::MakePivot() {
  // The model turns about a pivot at the centre of its renderers, not about its own origin.
  Transform* model = wheelModel.get();
  if (!model || !world()) return;
  Vector3 centre = model->position(), extents;
  if (!ModelBounds(model, centre, extents)) centre = model->position();
  engine::GameObject* pivot = world()->CreateObject("Pivot_" + model->name());
  pivot->transform()->SetPositionAndRotation(centre, transform()->rotation());
  pivot->transform()->SetParent(model->parent(), true);
  model->SetParent(pivot->transform(), true);
  wheelModel = pivot->transform();
}

void NUVEK_WheelCollider::OnFrame() {
  if (!alignWheels) return;
  engine::WheelCollider* wc = WheelCollider();
  Transform* model = wheelModel.get();
  if (!wc || !model) return;
  const bool show = wc->enabled();
  if (model->gameObject()->activeSelf() != show) model->gameObject()->SetActive(show);
  if (!show) return;

  Vector3 p;
  Quaternion q;
  wc->GetWorldPose(p, q);
  // Rolling angle, kept within one turn so it never loses precision.
  wheelRotation = std::fmod(wheelRotation + wc->rpm() * kRpmToDegreesPerSecond * engine::Time::deltaTime(), 360.0f);
  model->SetPositionAndRotation(p, transform()->rotation() * Quaternion::Euler(wheelRotation, wc->steerAngle, 0.0f));

  // Offset, camber and caster of zero leave the pose as it is: no second write of the model.
  if (offset == 0.0f && camber == 0.0f && caster == 0.0f) return;
  const bool left = IsLeftWheel();
  const Vector3 right = transform()->right();
  if (offset != 0.0f) model->SetPosition(model->position() + (left ? right * offset : right * -offset));
  if (camber != 0.0f) model->RotateAround(model->position(), transform()->forward(), left ? -camber : camber);
  if (caster != 0.0f) model->RotateAround(model->position(), right, left ? -caster : caster);
}

// ---- physics step ------------------------------------------------------------------------------

void NUVEK_WheelCollider::OnPhysicsStep() {
  engine::WheelCollider* wc = WheelCollider();
  if (!Live(wc)) return;
  ApplyMotorTorque(wc);
  ApplyBrakeTorque(wc);
  ReadGround(wc);
  ApplyFriction(wc);
  SkidMarks();
  SkidSound();
}

void NUVEK_WheelCollider::ApplyMotorTorque(engine::WheelCollider* wc) {
  // Collected torque less the stability cuts; reverse torque passes only below -1 N·m.
  const float t = motorTorque;
  float m = t;
  if (cutTractionESP != 0.0f)
    m = Mathf::Max(t - Mathf::Max(t * cutTractionESP * std::fabs(wheelSlipAmountSideways), 0.0f), 0.0f);
  const float forwardSlip = std::fabs(wheelSlipAmountForward);
  if (cutTractionTCS != 0.0f && forwardSlip > kTcsMinSlip) {
    if (wc->rpm() >= 0.0f)
      m = m - Mathf::Max(m * forwardSlip * cutTractionTCS, 0.0f);
    else
      m = Mathf::Min(m + Mathf::Max(-m * forwardSlip * cutTractionTCS, 0.0f), 0.0f);
  }
  wc->motorTorque = t < -kReverseTorqueDeadband ? Mathf::Min(m, 0.0f) : Mathf::Max(m, 0.0f);
  cutTractionESP = cutTractionTCS = 0.0f;
  motorTorque = 0.0f;
}

void NUVEK_WheelCollider::ApplyBrakeTorque(engine::WheelCollider* wc) {
  float b = brakeTorque;
  if (cutBrakeABS != 0.0f) b = b - Mathf::Max(b * cutBrakeABS, 0.0f);
  wc->brakeTorque = Mathf::Max(b, 0.0f);
  cutBrakeABS = 0.0f;
  brakeTorque = 0.0f;
}

void NUVEK_WheelCollider::ReadGround(engine::WheelCollider* wc) {
  // The ground entry: the last entry whose material is the contact's, else the terrain layer
  // under the wheel, else entry 0.
  isGrounded = wc->GetGroundHit(wheelHit);
  groundIndex = 0;
  if (!isGrounded || wheelHit.point.IsZero() || !wheelHit.collider) return;
  const std::shared_ptr<engine::PhysicsMaterial>& material = wheelHit.collider->material;
  NUVEK_GroundMaterials* grounds = NUVEKGroundMaterials();
  if (!grounds || !material) return;
  bool matched = false;
  for (size_t j = 0; j < grounds->frictions.size(); ++j)
    if (grounds->frictions[j].groundMaterial == material) {
      groundIndex = static_cast<int>(j);
      matched = true;
    }
  if (!matched && !TerrainGround()) groundIndex = 0;
}

bool NUVEK_WheelCollider::TerrainGround() {
  if (!NUVEK_WheelServices::TerrainsInitialized()) return false;
  auto* hitTerrain = dynamic_cast<engine::TerrainCollider*>(wheelHit.collider);
  if (!hitTerrain || !hitTerrain->material) return false;
  const std::shared_ptr<engine::PhysicsMaterial>& material = hitTerrain->material;
  const std::vector<engine::TerrainCollider*> terrains = NUVEK_WheelServices::Terrains();
  NUVEK_GroundMaterials* grounds = NUVEKGroundMaterials();
  bool found = false;
  for (const TerrainFrictions& entry : grounds->terrainFrictions) {
    if (entry.groundMaterial != material) continue;
    // The terrain under the wheel when it is collected, else the first with the same material.
    engine::TerrainCollider* terrain = nullptr;
    for (engine::TerrainCollider* t : terrains)
      if (t == hitTerrain) terrain = t;
    for (size_t i = 0; !terrain && i < terrains.size(); ++i)
      if (terrains[i] && terrains[i]->material == material) terrain = terrains[i];
    if (!terrain) continue;
    const int w = terrain->layerMapWidth, h = terrain->layerMapHeight;
    if (w <= 0 || h <= 0 || terrain->size.x <= 0.0f || terrain->size.z <= 0.0f) continue;
    const int layers = static_cast<int>(terrain->layerWeights.size()) / (w * h);
    const Vector3 origin = terrain->transform()->position();
    const Vector3 wheel = transform()->position();
    const int x = Mathf::Clamp(static_cast<int>((wheel.x - origin.x) / terrain->size.x * static_cast<float>(w)), 0, w - 1);
    const int z = Mathf::Clamp(static_cast<int>((wheel.z - origin.z) / terrain->size.z * static_cast<float>(h)), 0, h - 1);
    int layer = 0;
    for (int k = 0; k < layers; ++k)
      if (terrain->layerWeights[static_cast<size_t>((z * w + x) * layers + k)] > 0.0f) layer = k;
    groundIndex = layer < static_cast<int>(entry.splatmapIndexes.size())
                      ? entry.splatmapIndexes[static_cast<size_t>(layer)].index
                      : 0;
    found = true;
  }
  return found;
}

void NUVEK_WheelCollider::ApplyFriction(engine::WheelCollider* wc) {
  // Smoothed slips, then the tyre's grip from the ground, the handbrake and the traction helper.
  const float u = engine::Time::deltaTime() * kSlipSmoothing;
  if (isGrounded) {
    wheelSlipAmountForward = Mathf::Lerp(wheelSlipAmountForward, wheelHit.forwardSlip, u);
    wheelSlipAmountSideways = Mathf::Lerp(wheelSlipAmountSideways, wheelHit.sidewaysSlip, u);
    totalSlip = Mathf::Lerp(totalSlip, (std::fabs(wheelHit.forwardSlip) + std::fabs(wheelHit.sidewaysSlip)) * 0.5f, u);
  } else {
    wheelSlipAmountForward = Mathf::Lerp(wheelSlipAmountForward, 0.0f, u);
    wheelSlipAmountSideways = Mathf::Lerp(wheelSlipAmountSideways, 0.0f, u);
    totalSlip = Mathf::Lerp(totalSlip, 0.0f, u);
  }

  const GroundMaterialFrictions& g = Ground();
  isSkidding = totalSlip >= g.slip;
  const NUVEK_Axle* axle = connectedAxle.get();
  float forwardStiffness = g.forwardStiffness;
  float sidewaysStiffness = g.sidewaysStiffness * (1.0f - handbrakeInput / kHandbrakeGripDivisor) *
                            (axle ? axle->tractionHelpedSidewaysStiffness : 1.0f);
  handbrakeInput = 0.0f;
  if (deflated) {
    forwardStiffness *= deflatedStiffnessMultiplier;
    sidewaysStiffness *= deflatedStiffnessMultiplier;
  }
  if (driftMode) DriftShaping();

  forwardFrictionCurve.stiffness = forwardStiffness;
  sidewaysFrictionCurve.stiffness = sidewaysStiffness;
  wc->forwardFriction = forwardFrictionCurve;
  wc->sidewaysFriction = sidewaysFrictionCurve;
  wc->wheelDampingRate = g.damp;
}

void NUVEK_WheelCollider::DriftShaping() {
  // The more the car slides sideways (and the more the tyre spins), the looser the curves.
  engine::Rigidbody* body = Body();
  const float v = body ? transform()->InverseTransformDirection(body->velocity()).x : 0.0f;
  sqrVel = Mathf::Lerp(sqrVel, v * v / kDriftSlideScale, engine::Time::deltaTime() * kDriftSlideSmoothing);
  if (wheelHit.forwardSlip > 0.0f) sqrVel += std::fabs(wheelHit.forwardSlip) * 0.5f;

  const float minF = minForwardStiffnessForDrift, maxF = maxForwardStiffnessForDrift;
  if (transform()->localPosition().z < 0.0f) {
    forwardFrictionCurve.extremumValue = Mathf::Clamp(forwardFrictionCurve_Def.extremumValue - sqrVel, minF, maxF);
    forwardFrictionCurve.asymptoteValue = Mathf::Clamp(forwardFrictionCurve_Def.asymptoteValue + sqrVel, minF, maxF);
  } else {
    const float loosening = kFrontDriftLoosening * sqrVel, floor = kFrontDriftFloorShare * minF;
    forwardFrictionCurve.extremumValue = Mathf::Clamp(forwardFrictionCurve_Def.extremumValue - loosening, floor, maxF);
    forwardFrictionCurve.asymptoteValue = Mathf::Clamp(forwardFrictionCurve_Def.asymptoteValue - loosening, floor, maxF);
  }
  const float minS = minSidewaysStiffnessForDrift, maxS = maxSidewaysStiffnessForDrift;
  sidewaysFrictionCurve.extremumValue = Mathf::Clamp(sidewaysFrictionCurve_Def.extremumValue - sqrVel, minS, maxS);
  sidewaysFrictionCurve.asymptoteValue = Mathf::Clamp(sidewaysFrictionCurve_Def.asymptoteValue - sqrVel, minS, maxS);
}

void NUVEK_WheelCollider::SkidMarks() {
  // A mark is laid while the wheel slides on the ground; anything else ends the strip.
  if (!drawSkid) return;
  const GroundMaterialFrictions& g = Ground();
  engine::Rigidbody* body = Body();
  const Vector3 velocity = body ? body->velocity() : Vector3::zero();
  const Vector3 q = wheelHit.point + velocity * engine::Time::deltaTime();
  const bool lay = totalSlip > g.slip && velocity.magnitude() > kMovingSpeed && isGrounded &&
                   !wheelHit.normal.IsZero() && !wheelHit.point.IsZero() && !q.IsZero() &&
                   q.magnitude() >= kUnsetPointRadius;
  if (lay && groundIndex != lastSkidGround) lastSkidmark = -1;  // a strip never crosses onto another ground
  lastSkidGround = groundIndex;
  if (lay)
    lastSkidmark =
        NUVEK_WheelServices::AddSkidMark(q, wheelHit.normal, totalSlip - g.slip, width, lastSkidmark, groundIndex);
  else
    lastSkidmark = -1;
}

void NUVEK_WheelCollider::SkidSound() {
  const GroundMaterialFrictions& g = Ground();
  if (engine::AudioSource* source = skidAudioSource.get()) {
    if (totalSlip > g.slip) {
      skidClip = g.groundSound;
      skidVolume = g.volume;
      if (source->clip() != skidClip) source->SetClip(skidClip);
      if (!source->IsPlaying()) source->Play();
      engine::Rigidbody* body = Body();
      if (body && body->velocity().magnitude() > kMovingSpeed) {
        const float volume = skidVolume * Mathf::Clamp01(totalSlip - g.slip);
        source->SetVolume(volume);
        source->SetPitch(1.0f - kSkidPitchDrop * Mathf::Clamp01(volume));
      } else {
        source->SetVolume(0.0f);
        source->SetPitch(1.0f);
      }
    } else {
      source->SetVolume(0.0f);
      source->SetPitch(1.0f);
      if (source->volume() <= kSkidSilentVolume && source->IsPlaying()) source->Stop();
    }
  }
  bumpForce = wheelHit.force - oldForce;
  oldForce = wheelHit.force;
}

NUVEK_REGISTER_COMPONENT(NUVEK_WheelCollider);
