/*
 * Turns a click into a driver's command and mirrors the vehicle's switches in imageOn. OnClicked
 * picks the command by buttonType and, except for the trailer, hands it to the input manager.
 * Check then reads the state back from the player's vehicle, so the button keeps no on/off state
 * of its own. Check also runs on enabling and when the vehicle changes, so it must only read and
 * never issue a command.
 */
#include "vehicle/addons/NUVEK_UI_DashboardButton.h"

#include "engine/core/TypeRegistry.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using M = NUVEK_InputManager;
using T = NUVEK_UI_DashboardButton::ButtonType;

void NUVEK_UI_DashboardButton::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("buttonType", buttonType);
  r.Field("imageOn", imageOn);
}

void NUVEK_UI_DashboardButton::OnEnable() {
  NUVEK_Events::OnVehicleChanged.Subscribe(this, [this] { Check(); });
  // Brings the image up to date at once, since vehicle changes are not heard while the button is
  // disabled.
  Check();
}

void NUVEK_UI_DashboardButton::OnDisable() { NUVEK_Events::OnVehicleChanged.Unsubscribe(this); }

namespace {
// Null both without a scene manager and without a player vehicle; callers treat the two alike.
NUVEK_CarController* Player() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  return sm ? sm->activePlayerVehicle.get() : nullptr;
}
}  // namespace

// Types without a case, such as Low or TurnHelper, send nothing and only refresh.
void NUVEK_UI_DashboardButton::OnClicked() {
  switch (buttonType) {
    case T::StartEngine: M::StartEngine(); break;
    case T::StopEngine: M::StopEngine(); break;
    case T::ABS: M::ABS(); break;
    case T::ESP: M::ESP(); break;
    case T::TCS: M::TCS(); break;
    case T::Headlights: M::LowBeamHeadlights(); break;
    case T::LeftIndicator: M::IndicatorLeftlights(); break;
    case T::RightIndicator: M::IndicatorRightlights(); break;
    case T::HazardLights: M::Indicatorlights(); break;
    case T::GearUp: M::GearShiftUp(); break;
    case T::GearDown: M::GearShiftDown(); break;
    case T::ChangeCamera: M::ChangeCamera(); break;
    case T::SteeringHelper: M::SteeringHelper(); break;
    case T::TractionHelper: M::TractionHelper(); break;
    case T::AngularDragHelper: M::AngularDragHelper(); break;
    // GearToggle shares this case, so it selects Automatic on each click and does not step through
    // the gearbox types.
    case T::GearToggle:
    case T::GearToggleAutomatic: M::ToggleGear(TransmissionType::Automatic); break;
    case T::GearToggleDNRP: M::ToggleGear(TransmissionType::Automatic_DNRP); break;
    case T::GearToggleManual: M::ToggleGear(TransmissionType::Manual); break;
    case T::AutomaticGear_D: M::AutomaticGear(SemiAutomaticDNRPGear::D); break;
    case T::AutomaticGear_N: M::AutomaticGear(SemiAutomaticDNRPGear::N); break;
    case T::AutomaticGear_R: M::AutomaticGear(SemiAutomaticDNRPGear::R); break;
    case T::AutomaticGear_P: M::AutomaticGear(SemiAutomaticDNRPGear::P); break;
    case T::Options: M::Options(); break;
    case T::TrailAttachDetach:
      // Detaches on the click only: a refresh (enabling the dashboard, a new player vehicle) must
      // not drop the player's trailer.
      if (NUVEK_CarController* car = Player()) {
        NUVEK_OtherAddons* a = car->OtherAddonsManager();
        NUVEK_TrailerAttacher* at = a ? a->TrailAttacher() : nullptr;
        // Any missing link, from add-ons to attacher to trailer, ends in null and the click does
        // nothing.
        if (NUVEK_TruckTrailer* tr = at ? at->attachedTrailer.get() : nullptr) tr->DetachTrailer();
      }
      break;
    default: break;
  }
  Check();
}

// Without an image or a player vehicle it returns early, leaving the image in its last state.
void NUVEK_UI_DashboardButton::Check() {
  engine::GameObject* on = imageOn.get();
  NUVEK_CarController* car = Player();
  if (!on || !car) return;
  auto show = [on](bool shown) {
    if (on->activeSelf() != shown) on->SetActive(shown);
  };
  NUVEK_Stability* st = car->Stability();
  NUVEK_Gearbox* g = car->Gearbox();
  switch (buttonType) {
    // Reads the switch itself (ABS), not ABSEngaged, so the image stays lit while the aid is
    // enabled but idle.
    case T::ABS: if (st) show(st->ABS); break;
    case T::ESP: if (st) show(st->ESP); break;
    case T::TCS: if (st) show(st->TCS); break;
    case T::SteeringHelper: if (st) show(st->steeringHelper); break;
    case T::TractionHelper: if (st) show(st->tractionHelper); break;
    case T::AngularDragHelper: if (st) show(st->angularDragHelper); break;
    case T::Headlights:
      if (NUVEK_Lights* l = car->Lights()) show(l->lowBeamHeadlights);
      break;
    // Each of the three gearbox buttons compares the same transmissionType with its own value, so
    // at most one kind matches at a time.
    case T::GearToggleAutomatic: if (g) show(g->transmissionType == TransmissionType::Automatic); break;
    case T::GearToggleDNRP: if (g) show(g->transmissionType == TransmissionType::Automatic_DNRP); break;
    case T::GearToggleManual: if (g) show(g->transmissionType == TransmissionType::Manual); break;
    // Other types, such as StartEngine, GearToggle or the indicators, leave imageOn as authored.
    default: break;
  }
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_DashboardButton);
