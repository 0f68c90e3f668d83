/*
 * Links each vehicle component to its car controller and picks per-kind actions by exact type. The
 * link is made on creation, on the first CarController() call or through Initialize, and each
 * route leads to NUVEK_Register, which stores the controller in the component and files the
 * component with the controller. Enabling and disabling both go to NUVEK_ResetByKind. Kinds that
 * neither function names are looked up in a separate kind table.
 */
#include "vehicle/framework/NUVEK_Component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "vehicle/addons/NUVEK_AI.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Axles.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Clutch.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_GroundMaterials.h"
#include "vehicle/framework/NUVEK_KindTable.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/lights/NUVEK_Light.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/drivetrain/NUVEK_Limiter.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/addons/NUVEK_Recorder.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "vehicle/addons/NUVEK_Damage.h"
#include "vehicle/addons/NUVEK_Visual_Dashboard.h"
#include "vehicle/cameras/NUVEK_Exterior_Cameras.h"
#include "vehicle/effects/NUVEK_Audio.h"
#include "vehicle/effects/NUVEK_BodyTilt.h"
#include "vehicle/effects/NUVEK_Exhausts.h"
#include "vehicle/effects/NUVEK_Lod.h"
#include "vehicle/effects/NUVEK_Particles.h"
#include "vehicle/effects/NUVEK_WheelBlur.h"

// A null result is not remembered as final, so the next call asks Instance() again. The cached
// pointer is raw and does not own the asset.
NUVEK_Settings* NUVEK_Component::NUVEKSettings() {
  if (!_NUVEKSettings) _NUVEKSettings = NUVEK_Settings::Instance();
  return _NUVEKSettings;
}

NUVEK_GroundMaterials* NUVEK_Component::NUVEKGroundMaterials() {
  if (!_NUVEKGroundMaterials) _NUVEKGroundMaterials = NUVEK_GroundMaterials::Instance();
  return _NUVEKGroundMaterials;
}

// Searches only while no controller is stored; a failed search is repeated on the next call and
// registers nothing.
NUVEK_CarController* NUVEK_Component::CarController() {
  if (!_carController) {
    NUVEK_CarController* found = GetComponentInParent<NUVEK_CarController>(true);
    if (found) {
      // Stored before registering, so a CarController() call made during registration returns at
      // once instead of searching and registering again.
      _carController = found;
      NUVEK_Register(this, found);
    }
  }
  return _carController.get();
}

// Sets the link only, without filing the component; NUVEK_Register relies on this.
void NUVEK_Component::SetCarController(NUVEK_CarController* controller) { _carController = controller; }

// Given null, CarController() falls back to the search in the parents. If that finds one, the
// component is registered there and once more here, so registration has to tolerate repeats; if
// not, NUVEK_Register logs and disables the component.
void NUVEK_Component::Initialize(NUVEK_CarController* connectedCarController) {
  _carController = connectedCarController;
  NUVEK_Register(this, CarController());
}

void NUVEK_Component::OnCreate() {
  // Creation check: a vehicle component needs a car controller above it (trailer attachers may
  // sit on a trailer without one).
  if (!CarController() && typeid(*this) != typeid(NUVEK_TrailerAttacher)) {
    engine::Log::Error("Couldn't found NUVEK_CarController in parent, this component named " + name() +
                       " is disabled!");
    SetEnabled(false);
  }
}

// Both transitions run the same reset, so a component starts fresh when enabled and leaves no
// running state behind when disabled.
void NUVEK_Component::OnEnable() { NUVEK_ResetByKind(this); }
void NUVEK_Component::OnDisable() { NUVEK_ResetByKind(this); }

namespace {
// True only for the exact type: a class derived from T does not match and needs its own row. The
// pointer must not be null, since typeid on a dereferenced null pointer throws.
template <class T>
bool Is(const engine::Component* c) {
  return typeid(*c) == typeid(T);
}

// The cast is unchecked, so T must be the type that Is<T> has just confirmed. Passing the setter
// as a member pointer lets one helper serve all add-on slots.
template <class T>
void FileAddon(NUVEK_Component* c, NUVEK_CarController* v, void (NUVEK_OtherAddons::*set)(T*)) {
  NUVEK_FileAddon(static_cast<T*>(c), v->OtherAddonsManager(), set);
}
}  // namespace

// The component itself must not be null; a missing controller is handled by logging, disabling and
// returning before anything is filed.
void NUVEK_Register(NUVEK_Component* c, NUVEK_CarController* v) {
  if (!v) {
    engine::Log::Error("This component named " + c->ToString() +
                       " is missing NUVEK_CarController on parent. Be sure this component is child object of the "
                       "NUVEK_CarController!");
    c->SetEnabled(false);
    return;
  }
  // Done for every kind, including those without a slot of their own below, so that their
  // CarController() needs no search.
  c->SetCarController(v);
  // By the exact kind of the component, first matching row.
  if (Is<NUVEK_Engine>(c)) return v->SetEngineComponent(static_cast<NUVEK_Engine*>(c));
  if (Is<NUVEK_Clutch>(c)) return v->SetClutch(static_cast<NUVEK_Clutch*>(c));
  if (Is<NUVEK_Gearbox>(c)) return v->SetGearbox(static_cast<NUVEK_Gearbox*>(c));
  if (Is<NUVEK_Differential>(c)) return v->SetDifferential(static_cast<NUVEK_Differential*>(c));
  if (Is<NUVEK_Axles>(c)) return v->SetAxleManager(static_cast<NUVEK_Axles*>(c));
  // Axles go into the manager's list instead of a slot, so the manager has to be available first;
  // an axle without one is disabled.
  if (Is<NUVEK_Axle>(c)) {
    auto* axle = static_cast<NUVEK_Axle*>(c);
    if (NUVEK_Axles* manager = v->AxleManager()) {
      // Skips an axle already listed. A repeated registration would otherwise enter it twice, and
      // code that walks the list would handle it twice.
      for (const auto& a : manager->Axles())
        if (a.get() == axle) return;
      manager->Axles().emplace_back(axle);
    } else {
      c->SetEnabled(false);
    }
    return;
  }
  // Wheels get only the link to the controller, which reaches them through their axles. Returning
  // here also keeps them out of the kind table lookup.
  if (Is<NUVEK_WheelCollider>(c)) return;
  if (Is<NUVEK_AeroDynamics>(c)) return v->SetAeroDynamics(static_cast<NUVEK_AeroDynamics*>(c));
  if (Is<NUVEK_Audio>(c)) return v->SetAudio(static_cast<NUVEK_Audio*>(c));
  if (Is<NUVEK_Input>(c)) return v->SetInputs(static_cast<NUVEK_Input*>(c));
  if (Is<NUVEK_Lights>(c)) return v->SetLights(static_cast<NUVEK_Lights*>(c));
  // Unlike an axle without a manager, a light without a lights manager stays enabled and is just
  // not registered.
  if (Is<NUVEK_Light>(c)) {
    if (NUVEK_Lights* lights = v->Lights()) lights->RegisterLight(static_cast<NUVEK_Light*>(c));
    return;
  }
  if (Is<NUVEK_Stability>(c)) return v->SetStability(static_cast<NUVEK_Stability*>(c));
  if (Is<NUVEK_Damage>(c)) return v->SetDamage(static_cast<NUVEK_Damage*>(c));
  if (Is<NUVEK_Particles>(c)) return v->SetParticles(static_cast<NUVEK_Particles*>(c));
  if (Is<NUVEK_Lod>(c)) return v->SetLOD(static_cast<NUVEK_Lod*>(c));
  if (Is<NUVEK_Recorder>(c)) return FileAddon<NUVEK_Recorder>(c, v, &NUVEK_OtherAddons::SetRecorder);
  // The holder that the add-on rows file into is itself kept in a slot of the controller.
  if (Is<NUVEK_OtherAddons>(c)) return v->SetOtherAddonsManager(static_cast<NUVEK_OtherAddons*>(c));
  if (Is<NUVEK_Exhausts>(c)) return FileAddon<NUVEK_Exhausts>(c, v, &NUVEK_OtherAddons::SetExhausts);
  if (Is<NUVEK_Limiter>(c)) return FileAddon<NUVEK_Limiter>(c, v, &NUVEK_OtherAddons::SetLimiter);
  if (Is<NUVEK_Nos>(c)) return FileAddon<NUVEK_Nos>(c, v, &NUVEK_OtherAddons::SetNos);
  if (Is<NUVEK_TrailerAttacher>(c)) return FileAddon<NUVEK_TrailerAttacher>(c, v, &NUVEK_OtherAddons::SetTrailAttacher);
  if (Is<NUVEK_Visual_Dashboard>(c)) return FileAddon<NUVEK_Visual_Dashboard>(c, v, &NUVEK_OtherAddons::SetDashboard);
  if (Is<NUVEK_Exterior_Cameras>(c))
    return FileAddon<NUVEK_Exterior_Cameras>(c, v, &NUVEK_OtherAddons::SetExteriorCameras);
  if (Is<NUVEK_AI>(c)) return FileAddon<NUVEK_AI>(c, v, &NUVEK_OtherAddons::SetAI);
  if (Is<NUVEK_WheelBlur>(c)) return FileAddon<NUVEK_WheelBlur>(c, v, &NUVEK_OtherAddons::SetWheelBlur);
  if (Is<NUVEK_BodyTilt>(c)) return FileAddon<NUVEK_BodyTilt>(c, v, &NUVEK_OtherAddons::SetBodyTilt);
  // Kinds of the libraries above the vehicle package (customization, ...).
  if (const NUVEK_KindRow* row = NUVEK_FindKind(c))
    if (row->file) row->file(c, v);
}

// Not every kind that can be registered has a row: the axle manager, damage, particles, exhausts
// and the add-on holder, among others, go on to the kind table, and nothing happens if that has no
// reset for them.
void NUVEK_ResetByKind(engine::Component* c) {
  if (Is<NUVEK_Engine>(c)) return static_cast<NUVEK_Engine*>(c)->Reload();
  if (Is<NUVEK_Clutch>(c)) return static_cast<NUVEK_Clutch*>(c)->Reload();
  if (Is<NUVEK_Gearbox>(c)) return static_cast<NUVEK_Gearbox*>(c)->Reload();
  if (Is<NUVEK_Differential>(c)) return static_cast<NUVEK_Differential*>(c)->Reload();
  if (Is<NUVEK_Axle>(c)) return static_cast<NUVEK_Axle*>(c)->Reload();
  if (Is<NUVEK_WheelCollider>(c)) return static_cast<NUVEK_WheelCollider*>(c)->Reload();
  if (Is<NUVEK_AeroDynamics>(c)) return static_cast<NUVEK_AeroDynamics*>(c)->Reload();
  if (Is<NUVEK_Stability>(c)) return static_cast<NUVEK_Stability*>(c)->Reload();
  if (Is<NUVEK_AI>(c)) return static_cast<NUVEK_AI*>(c)->Reload();
  if (Is<NUVEK_Recorder>(c)) return static_cast<NUVEK_Recorder*>(c)->Reload();
  if (Is<NUVEK_Visual_Dashboard>(c)) return static_cast<NUVEK_Visual_Dashboard*>(c)->Reload();
  if (Is<NUVEK_WheelBlur>(c)) return static_cast<NUVEK_WheelBlur*>(c)->Reload();
  if (Is<NUVEK_Audio>(c)) return static_cast<NUVEK_Audio*>(c)->Reload();
  // The input component restarts through ResetInputs, the same call that follows a change of
  // handling preset.
  if (Is<NUVEK_Input>(c)) return static_cast<NUVEK_Input*>(c)->ResetInputs();
  if (Is<NUVEK_Light>(c)) return static_cast<NUVEK_Light*>(c)->Reload();
  if (Is<NUVEK_Lights>(c)) return static_cast<NUVEK_Lights*>(c)->Reload();
  if (Is<NUVEK_Limiter>(c)) return static_cast<NUVEK_Limiter*>(c)->Reload();
  if (Is<NUVEK_Nos>(c)) return static_cast<NUVEK_Nos*>(c)->Reload();
  if (Is<NUVEK_BodyTilt>(c)) return static_cast<NUVEK_BodyTilt*>(c)->Reload();
  if (Is<NUVEK_Lod>(c)) return static_cast<NUVEK_Lod*>(c)->Reload();
  // Both the row and its reset function may be missing, so each is tested before the call.
  if (const NUVEK_KindRow* row = NUVEK_FindKind(c))
    if (row->reset) row->reset(c);
}
