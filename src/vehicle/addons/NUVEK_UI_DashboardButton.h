#pragma once
// An on-screen button of the driving interface: a click gives one of the driver's commands (start
// the engine, switch a driving aid or the lamps, shift, select D-N-R-P, change the camera, open
// the options) and `imageOn` shows whether the matching switch of the player's vehicle is on.
#include "engine/core/Ref.h"
#include "engine/core/ReflectTypes.h"
#include "engine/ui/PointerEvents.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

class NUVEK_UI_DashboardButton : public NUVEK_UIComponent, public engine::ui::PointerHandler {
 public:
  enum class ButtonType {
    StartEngine, StopEngine, ABS, ESP, TCS, Headlights, LeftIndicator, RightIndicator, Low, Med, High, SH, GearUp,
    GearDown, HazardLights, ChangeCamera, SteeringHelper, TractionHelper, AngularDragHelper, TurnHelper,
    TrailAttachDetach, GearToggle, AutomaticGear_D, AutomaticGear_N, AutomaticGear_R, AutomaticGear_P,
    GearToggleAutomatic, GearToggleDNRP, GearToggleManual, Options
  };
  ButtonType buttonType = ButtonType::StartEngine;
  engine::Ref<engine::GameObject> imageOn;  ///< shown while the button's switch is on (optional)

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The command of the button's type, then the refresh.
  void OnClicked();
  /// Shows `imageOn` by the player's vehicle's switch.
  void Check();

  uint32_t PointerEvents() const override { return engine::ui::EventBit(engine::ui::EventTriggerType::PointerClick); }
  void OnPointerClick(const engine::ui::PointerEventData&) override { OnClicked(); }
};

NUVEK_ENUM(NUVEK_UI_DashboardButton::ButtonType, "StartEngine", "StopEngine", "ABS", "ESP", "TCS", "Headlights",
           "LeftIndicator", "RightIndicator", "Low", "Med", "High", "SH", "GearUp", "GearDown", "HazardLights",
           "ChangeCamera", "SteeringHelper", "TractionHelper", "AngularDragHelper", "TurnHelper", "TrailAttachDetach",
           "GearToggle", "AutomaticGear_D", "AutomaticGear_N", "AutomaticGear_R", "AutomaticGear_P",
           "GearToggleAutomatic", "GearToggleDNRP", "GearToggleManual", "Options");
