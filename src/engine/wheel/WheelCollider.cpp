// The wheel collider: ground cast, suspension, wheel spin and tyre forces on the vehicle body.
//
// Suspension: a ray from the top of the travel along the mount's down axis; spring (from the
// target position) plus damper along the contact normal, never pulling, with a bump stop.
//
// Tyre, per sub-step of the physics step, for the contact patch of one wheel:
//   - the ground speed of the patch is predicted to the end of the sub-step from the body's
//     velocity, gravity and the forces the game added this step; the wheel's spin from the motor
//     torque and its damping;
//   - the brake is a friction torque: it holds the wheel still when it can, else it slows it;
//   - in each direction the tyre force balances the grip the friction curve gives at the slip
//     left at the end of the sub-step (implicit, so stiff curves stay stable at 50 Hz), at most
//     the force that cancels the slip. Both slips, scaled by their extremum slips, share one
//     curve position (combined slip), and the pair is held inside the ellipse of the two peaks.
//     Below walking pace the patch may stick up to its peak grip, so a parked car neither creeps
//     nor slides and a braked one holds on a slope.
//   Each wheel moves the share of the body's mass that its load is of the total.
#include "engine/wheel/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

NUVEK_REGISTER_COMPONENT(WheelCollider);

namespace {

constexpr float kSlipSpeed = 1.0f;     // m/s: slips are measured against at least this speed
constexpr float kStaticSpeed = 0.5f;   // m/s: below this the patch may stick up to peak grip
constexpr float kBumpStiffness = 10.0f;  // bump stop, times the spring rate
constexpr float kTwoPi = 6.28318530718f;

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }
float SignOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The tyre force in [0, top] that the grip holds at the slip left once it has acted: limit(F) is
// the grip at that end slip, so this is the implicit (end of sub-step) balance of force and grip,
// stable however stiff the curve. Past the extremum the curve falls and there can be two stable
// balances, one gripping and one sliding: the one nearest the slip the wheel had (`prefer`) wins,
// so a spinning or locked wheel stays so until the torque changes and a gripping one keeps its
// grip. `top` is the force that would cancel the slip entirely; endSlip(F) the slip it leaves.
template <class Limit, class EndSlip>
float GripBalance(float top, float prefer, Limit&& limit, EndSlip&& endSlip) {
  if (!(top > 0.0f)) return 0.0f;
  constexpr int kScan = 8;
  float best = -1.0f, bestGap = 0.0f;
  auto consider = [&](float f) {
    const float gap = std::fabs(endSlip(f) - prefer);
    if (best < 0.0f || gap < bestGap) best = f, bestGap = gap;
  };
  float lo = 0.0f;
  float gLo = -limit(0.0f);  // force minus grip: never positive at zero force
  for (int i = 1; i <= kScan; ++i) {
    const float hi = top * static_cast<float>(i) / kScan;
    const float gHi = hi - limit(hi);
    if (gLo <= 0.0f && gHi > 0.0f) {
      // Grip gives way between lo and hi: bisect to the balance.
      float a = lo, b = hi;
      for (int k = 0; k < 10; ++k) {
        const float mid = 0.5f * (a + b);
        if (mid - limit(mid) > 0.0f) {
          b = mid;
        } else {
          a = mid;
        }
      }
      consider(0.5f * (a + b));
    }
    lo = hi;
    gLo = gHi;
  }
  if (gLo <= 0.0f) consider(top);  // grip enough to stop the slip: the patch sticks
  return best < 0.0f ? top : best;
}

// The patch's forces for one sub-step.
struct PatchForces {
  float fx = 0.0f, fy = 0.0f;        // N along the wheel's forward and sideways ground axes
  float slipX = 0.0f, slipY = 0.0f;  // slips left at the end of the sub-step
};

struct Patch {
  const WheelFrictionCurve* forward = nullptr;
  const WheelFrictionCurve* sideways = nullptr;
  float load = 0.0f;        // N
  float radius = 0.35f;     // m
  float inertia = 1.0f;     // kg·m²
  float invMass = 0.0f;     // 1/kg of the body share (sideways)
  float invMassX = 0.0f;    // 1/kg along the heading (braked wheels carry the whole body)
  float h = 0.02f;          // s
  float preferX = 0.0f;     // slips the patch had, to follow the same balance
  float preferY = 0.0f;

  // Combined-slip coefficient along one axis: both slips, scaled by their extremum slips, share
  // one curve position. `alongX` picks the forward (true) or sideways curve; each grip search
  // needs only its own axis, so the other curve is not evaluated.
  float Coefficient(float sx, float sy, bool alongX) const {
    const float esx = std::max(forward->extremumSlip, 1e-3f);
    const float esy = std::max(sideways->extremumSlip, 1e-3f);
    const float nx = sx / esx, ny = sy / esy;
    const float rho = std::sqrt(nx * nx + ny * ny);
    if (rho < 1e-6f) return 0.0f;
    if (alongX) return forward->Evaluate(rho * esx) * std::fabs(nx) / rho;
    return sideways->Evaluate(rho * esy) * std::fabs(ny) / rho;
  }

  // Forces with the wheel turning at `spin` after motor and brake; `held` when the brake keeps
  // it still (the tyre then works against the body alone).
  PatchForces Solve(float spin, bool held, float vx, float vy) const {
    PatchForces out;
    const float slipSpeed = spin * radius - vx;  // tread against ground, + when the tread runs ahead
    const float den = std::max(std::fabs(vx), kSlipSpeed);
    const float stick = Mathf::Clamp01(1.0f - std::sqrt(vx * vx + vy * vy) / kStaticSpeed);
    const float stiffX = std::max(Finite(forward->stiffness), 0.0f);
    const float stiffY = std::max(Finite(sideways->stiffness), 0.0f);
    const float staticX = stick * std::max(forward->extremumValue, 0.0f);
    const float staticY = stick * std::max(sideways->extremumValue, 0.0f);
    // Slip speed removed per newton of tyre force in this sub-step.
    const float perForceX = h * ((held ? 0.0f : radius * radius / inertia) + invMassX);
    const float perForceY = h * invMass;
    const float ux = std::fabs(slipSpeed), uy = std::fabs(vy);
    const float signX = slipSpeed < 0.0f ? -1.0f : 1.0f;
    const float signY = vy < 0.0f ? -1.0f : 1.0f;
    auto endX = [&](float f) { return signX * std::max(ux - f * perForceX, 0.0f) / den; };
    auto endY = [&](float f) { return signY * std::max(uy - f * perForceY, 0.0f) / den; };
    // Forward first against the sideways slip as it is, then sideways against the forward result.
    const float sy0 = endY(0.0f);
    const float fx = GripBalance(
        ux / perForceX, preferX,
        [&](float f) { return load * stiffX * std::max(Coefficient(endX(f), sy0, true), staticX); },
        endX);
    const float sx1 = endX(fx);
    const float fy = GripBalance(
        uy / perForceY, preferY,
        [&](float f) { return load * stiffY * std::max(Coefficient(sx1, endY(f), false), staticY); },
        endY);
    out.fx = signX * fx;
    out.fy = -signY * fy;
    // Friction ellipse on the peaks of the two curves.
    const float peakX = load * stiffX * std::max({forward->extremumValue, forward->asymptoteValue, 0.0f});
    const float peakY = load * stiffY * std::max({sideways->extremumValue, sideways->asymptoteValue, 0.0f});
    float e = 0.0f;
    if (peakX > 0.0f) e += (out.fx / peakX) * (out.fx / peakX);
    if (peakY > 0.0f) e += (out.fy / peakY) * (out.fy / peakY);
    if (e > 1.0f) {
      const float k = 1.0f / std::sqrt(e);
      out.fx *= k;
      out.fy *= k;
    }
    out.slipX = endX(std::fabs(out.fx));
    out.slipY = endY(std::fabs(out.fy));
    return out;
  }

  // One sub-step of the wheel on the patch: motor and damping, then brake and tyre together.
  // The brake is a friction torque: it holds the wheel still when it can, else it slows it, and
  // it never turns it back. Returns the spin at the end; `out` gets the patch forces.
  float StepWheel(float spin, float motor, float brake, float damping, float vx, float vy, PatchForces& out) const {
    const float free = (spin + h * motor / inertia) / (1.0f + h * damping / inertia);
    const float brakeStop = brake * h / inertia;  // spin the brake alone takes away in the sub-step
    // Brake torque needed to keep the wheel still against the tyre with forces `held`.
    auto neededToHold = [&](const PatchForces& held) { return held.fx * radius - inertia * free / h; };
    if (brake > 0.0f && std::fabs(free) <= brakeStop) {
      out = Solve(0.0f, true, vx, vy);
      const float needed = neededToHold(out);
      if (std::fabs(needed) <= brake) return 0.0f;
      const float turning = free + h * SignOf(needed) * brake / inertia;
      out = Solve(turning, false, vx, vy);
      const float end = turning - out.fx * radius * h / inertia;
      return end * free < 0.0f ? 0.0f : end;
    }
    const float turning = brake > 0.0f ? free - SignOf(free) * brakeStop : free;
    out = Solve(turning, false, vx, vy);
    const float end = turning - out.fx * radius * h / inertia;
    if (brake > 0.0f && end * free < 0.0f) {
      // It would turn back: the brake holds it if it can.
      const PatchForces held = Solve(0.0f, true, vx, vy);
      if (std::fabs(neededToHold(held)) <= brake) out = held;
      return 0.0f;
    }
    return end;
  }
};

}  // namespace

// ---- friction curve and spring -----------------------------------------------------------------

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (!std::isfinite(s)) return asymptoteValue;
  const float es = std::max(extremumSlip, 1e-4f);
  const float as = std::max(asymptoteSlip, es);
  if (s <= es) {
    // Steep at first, level at the extremum.
    const float t = s / es;
    return extremumValue * t * (2.0f - t);
  }
  if (s >= as || as - es < 1e-6f) return asymptoteValue;
  const float u = (s - es) / (as - es);
  return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
}

void WheelFrictionCurve::Reflect(Reflector& r) {
  r.Field("extremumSlip", extremumSlip, {0, 100});
  r.Field("extremumValue", extremumValue, {0, 100});
  r.Field("asymptoteSlip", asymptoteSlip, {0, 100});
  r.Field("asymptoteValue", asymptoteValue, {0, 100});
  r.Field("stiffness", stiffness, {0, 100});
}

void JointSpring::Reflect(Reflector& r) {
  r.Field("spring", spring, {0, 1e8});
  r.Field("damper", damper, {0, 1e7});
  r.Field("targetPosition", targetPosition, {0, 1});
}

// ---- component ---------------------------------------------------------------------------------

WheelCollider::~WheelCollider() {
  // Normally gone at the disable hook; a world torn down without hooks lands here.
  if (registered_ && system_) system_->RemoveWheel(this);
}

void WheelCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("mass", mass, {0.01, 1e4});
  r.Field("radius", radius, {0.01, 10});
  r.Field("wheelDampingRate", wheelDampingRate, {0, 1e4});
  r.Field("suspensionDistance", suspensionDistance, {0, 10});
  r.Field("forceAppPointDistance", forceAppPointDistance);
  r.Field("center", center);
  r.Field("suspensionSpring", suspensionSpring);
  r.Field("forwardFriction", forwardFriction);
  r.Field("sidewaysFriction", sidewaysFriction);
}

void WheelCollider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::For(this)) s->AddWheel(this);
}

void WheelCollider::OnDisable() {
  if (system_) system_->RemoveWheel(this);
  ClearContact();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) {
    hit = WheelHit{};
    return false;
  }
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = transform();
  if (!t) return;
  const float d = std::max(Finite(suspensionDistance), 0.0f);
  const float drop = grounded_ ? d - compression_ : d;
  position = t->TransformPoint(center) - t->up() * drop;
  rotation = t->rotation() * Quaternion::Euler(spinAngle_, steerAngle, 0.0f);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  substepThreshold_ = Finite(speedThreshold, 5.0f);
  substepsBelow_ = std::clamp(stepsBelow, 1, 32);
  substepsAbove_ = std::clamp(stepsAbove, 1, 32);
}

void WheelCollider::ClearContact() {
  grounded_ = false;
  hit_ = WheelHit{};
  suspensionForce_ = 0.0f;
  compression_ = 0.0f;
  travel_ = 1.0f;
  sprungMass_ = 0.0f;
}

void WheelCollider::Simulate(float dt) {
  if (!registered_ || !(dt > 0.0f)) return;
  UpdateSuspension(dt);
  const float mass = (body_ && body_->IsDynamic()) ? std::max(body_->owner->mass, 1e-4f) : 0.0f;
  const float wheels = body_ ? static_cast<float>(std::max<size_t>(body_->wheels.size(), 1)) : 1.0f;
  UpdateTyre(dt, grounded_ ? mass / wheels : 0.0f);
}

// ---- simulation --------------------------------------------------------------------------------

void WheelCollider::UpdateSuspension(float dt) {
  Transform* t = transform();
  if (!t || !system_) return ClearContact();
  up_ = t->up();
  top_ = t->TransformPoint(center);
  const float r = std::max(Finite(radius, 0.35f), 0.01f);
  const float d = std::max(Finite(suspensionDistance), 0.0f);
  RaycastHit ground;
  const Transform* ownRoot = body_ ? body_->owner->transform() : nullptr;
  if (!top_.IsFinite() || !system_->WheelCast(top_, -up_, d + r, body_, ownRoot, gameObject()->layer, excludeLayers, ground)) {
    lastCompression_ = 0.0f;
    return ClearContact();
  }
  compression_ = std::clamp(d + r - ground.distance, 0.0f, d);
  travel_ = d > 0.0f ? (d - compression_) / d : 0.0f;

  // Compression speed from the body's motion against the ground at the patch.
  Vector3 patchVelocity{};
  if (body_ && body_->inWorld)
    patchVelocity = FromBt(body_->rb->getVelocityInLocalPoint(ToBt(ground.point) - body_->rb->getCenterOfMassPosition()));
  if (Rigidbody* other = ground.collider ? ground.collider->attachedRigidbody() : nullptr)
    patchVelocity -= other->GetPointVelocity(ground.point);
  const float compressionSpeed = -Vector3::Dot(patchVelocity, up_);

  const float k = std::max(Finite(suspensionSpring.spring), 0.0f);
  const float c = std::max(Finite(suspensionSpring.damper), 0.0f);
  const float target = Mathf::Clamp01(Finite(suspensionSpring.targetPosition));
  const float share = sprungMass_ > 0.0f ? sprungMass_
                      : (body_ && body_->IsDynamic() ? std::max(body_->owner->mass, 1e-4f) /
                                                           static_cast<float>(std::max<size_t>(body_->wheels.size(), 1))
                                                     : 0.0f);
  float damper = c * compressionSpeed;
  // The damper may stop the compression within the step but never throw it back.
  if (share > 0.0f) {
    const float most = share * std::fabs(compressionSpeed) / dt;
    damper = std::clamp(damper, -most, most);
  }
  float force = k * (compression_ - target * d) + damper;
  // Ground above the fully compressed wheel: the bump stop.
  const float overshoot = r - ground.distance;
  if (overshoot > 0.0f) force += kBumpStiffness * k * overshoot + share * std::max(compressionSpeed, 0.0f) / dt;
  force = std::max(Finite(force), 0.0f);  // a spring never pulls the wheel down
  suspensionForce_ = force;
  lastCompression_ = compression_;

  grounded_ = true;
  hit_.point = ground.point;
  hit_.normal = ground.normal;
  hit_.collider = ground.collider;
  hit_.force = force;
}

void WheelCollider::UpdateTyre(float dt, float sprungMass, float forwardMass) {
  sprungMass_ = sprungMass;
  const float r = std::max(Finite(radius, 0.35f), 0.01f);
  const float inertia = std::max(Finite(mass, 20.0f), 0.01f) * r * r * 0.5f;
  const float motor = Finite(motorTorque);
  const float brake = std::max(Finite(brakeTorque), 0.0f);
  const float damping = std::max(Finite(wheelDampingRate), 0.0f);
  float spin = Finite(angularVelocity_);

  const bool drives = grounded_ && sprungMass > 0.0f && body_ && body_->IsDynamic() && body_->inWorld;
  if (!drives) {
    // In the air: motor, damping and brake only.
    spin = (spin + dt * motor / inertia) / (1.0f + dt * damping / inertia);
    const float stop = brake * dt / inertia;
    spin = std::fabs(spin) <= stop ? 0.0f : spin - SignOf(spin) * stop;
    angularVelocity_ = Finite(spin);
    hit_.forwardSlip = hit_.sidewaysSlip = 0.0f;
  } else {
    btRigidBody* rb = body_->rb.get();
    const Transform* t = transform();
    // Ground axes of the wheel: heading turned by the steer angle, laid onto the ground.
    const Vector3 n = hit_.normal.IsZero() ? up_ : hit_.normal;
    const Vector3 heading = Quaternion::AngleAxis(Finite(steerAngle), up_) * t->forward();
    Vector3 f = Vector3::ProjectOnPlane(heading, n).normalized();
    if (f.IsZero()) f = Vector3::Cross(t->right(), n).normalized();
    const Vector3 s = Vector3::Cross(n, f);
    const Vector3 point = hit_.point;
    Vector3 v = FromBt(rb->getVelocityInLocalPoint(ToBt(point) - rb->getCenterOfMassPosition()));
    Rigidbody* groundBody = hit_.collider ? hit_.collider->attachedRigidbody() : nullptr;
    if (groundBody) v -= groundBody->GetPointVelocity(point);
    // What gravity and the game's forces will do to the patch during the step.
    const float bodyMass = std::max(body_->owner->mass, 1e-4f);
    Vector3 a = body_->externalForce / bodyMass;
    if (body_->owner->useGravity && system_) a += system_->gravity();

    Patch patch;
    patch.forward = &forwardFriction;
    patch.sideways = &sidewaysFriction;
    patch.load = suspensionForce_;
    patch.radius = r;
    patch.inertia = inertia;
    patch.invMass = 1.0f / sprungMass;
    patch.invMassX = 1.0f / (forwardMass > 0.0f ? forwardMass : sprungMass);
    const float speed = v.magnitude();
    const int steps = speed < substepThreshold_ ? substepsBelow_ : substepsAbove_;
    const float h = dt / static_cast<float>(steps);
    patch.h = h;
    const float ax = Vector3::Dot(a, f), ay = Vector3::Dot(a, s);
    patch.preferX = hit_.forwardSlip;
    patch.preferY = hit_.sidewaysSlip;
    float vx = Vector3::Dot(v, f), vy = Vector3::Dot(v, s);
    float impulseX = 0.0f, impulseY = 0.0f;
    PatchForces last;
    for (int i = 0; i < steps; ++i) {
      const float px = vx + ax * h, py = vy + ay * h;
      PatchForces p;
      spin = patch.StepWheel(spin, motor, brake, damping, px, py, p);
      impulseX += p.fx * h;
      impulseY += p.fy * h;
      vx = px + p.fx * h * patch.invMassX;
      vy = py + p.fy * h * patch.invMass;
      last = p;
      patch.preferX = p.slipX;
      patch.preferY = p.slipY;
    }
    Vector3 tyre = (f * impulseX + s * impulseY) / dt;
    const Vector3 support = n * suspensionForce_;
    if (!tyre.IsFinite() || !std::isfinite(spin)) {
      tyre = {};
      spin = 0.0f;
    }
    angularVelocity_ = spin;
    const Vector3 at = point + up_ * Finite(forceAppPointDistance);
    rb->applyForce(ToBt(tyre + support), ToBt(at) - rb->getCenterOfMassPosition());
    if (groundBody) groundBody->AddForceAtPosition(-(tyre + support), point);
    hit_.forwardDir = f;
    hit_.sidewaysDir = s;
    hit_.forwardSlip = Finite(last.slipX);
    hit_.sidewaysSlip = Finite(last.slipY);
  }
  rpm_ = angularVelocity_ * 60.0f / kTwoPi;
  spinAngle_ = std::fmod(spinAngle_ + rpm_ * 6.0f * dt, 360.0f);
}

}  // namespace engine
