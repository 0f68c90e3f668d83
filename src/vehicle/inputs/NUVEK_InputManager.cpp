#include "vehicle/inputs/NUVEK_InputManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputActionCollection.h"
#include "engine/math/Mathf.h"
#include "vehicle/inputs/NUVEK_InputActions.h"
#include "vehicle/framework/NUVEK_Settings.h"

using engine::Input;
using engine::InputAction;
using engine::Key;
using engine::Mathf;

namespace {
// Owner of the commands attached to the action collection, so attaching again replaces them.
const int kCommandOwner = 0;

template <class... A>
void RaiseIfHeard(engine::Event<A...>& event, A... args) {
  if (event.HasListeners()) event.Raise(args...);
}
}  // namespace

// ---- record ------------------------------------------------------------------------------------------

std::shared_ptr<NUVEK_Inputs> NUVEK_InputManager::GetInputs() {
  if (!inputs) inputs = std::make_shared<NUVEK_Inputs>();
  return inputs;
}

void NUVEK_InputManager::OverrideInputs(std::shared_ptr<NUVEK_Inputs> record) {
  inputs = record ? std::move(record) : std::make_shared<NUVEK_Inputs>();
  overrideInputs = true;
}

void NUVEK_InputManager::OverrideInputs(const NUVEK_Inputs& record) {
  OverrideInputs(std::make_shared<NUVEK_Inputs>(record));
}

// ---- commands ----------------------------------------------------------------------------------------

void NUVEK_InputManager::GearShiftUp() { RaiseIfHeard(OnGearShiftedUp); }
void NUVEK_InputManager::GearShiftDown() { RaiseIfHeard(OnGearShiftedDown); }
void NUVEK_InputManager::ToggleGear(TransmissionType type) { RaiseIfHeard(OnGearToggle, type); }
void NUVEK_InputManager::AutomaticGear(SemiAutomaticDNRPGear gear) { RaiseIfHeard(OnAutomaticGear, gear); }
void NUVEK_InputManager::GearShiftTo(int gear) { RaiseIfHeard(OnGearShiftedTo, gear); }
void NUVEK_InputManager::ChangeCamera() { RaiseIfHeard(OnChangedCamera); }
void NUVEK_InputManager::LookBackCamera(bool state) { RaiseIfHeard(OnLookBackCamera, state); }
void NUVEK_InputManager::HoldOrbitCamera(bool state) { RaiseIfHeard(OnHoldOrbitCamera, state); }
void NUVEK_InputManager::LowBeamHeadlights() { RaiseIfHeard(OnPressedLowBeamLights); }
void NUVEK_InputManager::HighBeamHeadlights() { RaiseIfHeard(OnPressedHighBeamLights); }
void NUVEK_InputManager::IndicatorLeftlights() { RaiseIfHeard(OnPressedLeftIndicatorLights); }
void NUVEK_InputManager::IndicatorRightlights() { RaiseIfHeard(OnPressedRightIndicatorLights); }
void NUVEK_InputManager::Indicatorlights() { RaiseIfHeard(OnPressedIndicatorLights); }
void NUVEK_InputManager::StartEngine() { RaiseIfHeard(OnStartEngine); }
void NUVEK_InputManager::StopEngine() { RaiseIfHeard(OnStopEngine); }
void NUVEK_InputManager::SteeringHelper() { RaiseIfHeard(OnSteeringHelper); }
void NUVEK_InputManager::TractionHelper() { RaiseIfHeard(OnTractionHelper); }
void NUVEK_InputManager::AngularDragHelper() { RaiseIfHeard(OnAngularDragHelper); }
void NUVEK_InputManager::ABS() { RaiseIfHeard(OnABS); }
void NUVEK_InputManager::ESP() { RaiseIfHeard(OnESP); }
void NUVEK_InputManager::TCS() { RaiseIfHeard(OnTCS); }
void NUVEK_InputManager::Record() { RaiseIfHeard(OnRecord); }
void NUVEK_InputManager::Replay() { RaiseIfHeard(OnReplay); }
void NUVEK_InputManager::TrailDetach() { RaiseIfHeard(OnTrailerDetach); }
void NUVEK_InputManager::Options() { RaiseIfHeard(OnOptions); }

NUVEK_InputManager* NUVEK_InputManager::Existing() {
  if (NUVEK_InputManager* m = m_Instance.get()) return m;
  engine::World* world = engine::World::Current();
  return world ? world->FindObjectOfType<NUVEK_InputManager>() : nullptr;
}

void NUVEK_InputManager::ClearEvents() {
  OnGearShiftedUp.Clear();
  OnGearShiftedDown.Clear();
  OnGearToggle.Clear();
  OnAutomaticGear.Clear();
  OnGearShiftedTo.Clear();
  OnChangedCamera.Clear();
  OnLookBackCamera.Clear();
  OnHoldOrbitCamera.Clear();
  OnPressedLowBeamLights.Clear();
  OnPressedHighBeamLights.Clear();
  OnPressedLeftIndicatorLights.Clear();
  OnPressedRightIndicatorLights.Clear();
  OnPressedIndicatorLights.Clear();
  OnStartEngine.Clear();
  OnStopEngine.Clear();
  OnSteeringHelper.Clear();
  OnTractionHelper.Clear();
  OnAngularDragHelper.Clear();
  OnABS.Clear();
  OnESP.Clear();
  OnTCS.Clear();
  OnRecord.Clear();
  OnReplay.Clear();
  OnTrailerDetach.Clear();
  OnOptions.Clear();
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void NUVEK_InputManager::Reflect(engine::Reflector& r) {
  NUVEK_GenericComponent::Reflect(r);
  r.Field("overrideInputs", overrideInputs);
}

void NUVEK_InputManager::OnCreate() {
  NUVEK_GenericComponent::OnCreate();
  // One manager for the whole run: it leaves with no scene.
  world()->DontDestroyOnLoad(gameObject());
  GetInputs();
}

void NUVEK_InputManager::OnFrame() {
  GetInputs();
  if (overrideInputs) return;
  // A second manager brought in by a scene stays idle: commands must not be raised twice.
  if (Instance() != this) return;
  NUVEK_Settings* settings = NUVEKSettings();
  if (!settings) return;
  if (settings->mobileControllerEnabled) ReadTouch();
  else if (settings->useNewInputSystem) ReadActions();
  else ReadLegacy();
}

// ---- touch -------------------------------------------------------------------------------------------

void NUVEK_InputManager::ReadTouch() {
  NUVEK_TouchInputs touch;
  if (!mobileInputsSource || !mobileInputsSource(touch)) return;
  inputs->throttleInput = touch.throttleInput;
  inputs->brakeInput = touch.brakeInput;
  inputs->steerInput = touch.steerInput;
  inputs->handbrakeInput = touch.ebrakeInput;
  inputs->nosInput = touch.nosInput;
}

// ---- action collection -------------------------------------------------------------------------------

void NUVEK_InputManager::AttachCommands(engine::InputActionCollection& actions) {
  const void* owner = &kCommandOwner;
  // Performed of action (map, index) runs `command`.
  auto onPerformed = [&actions, owner](int map, int index, std::function<void()> command) {
    InputAction* a = actions.GetAction(map, index);
    if (!a) return;
    a->performed.Unsubscribe(owner);
    a->performed.Subscribe(owner, [command](const InputAction::CallbackContext&) { command(); });
  };
  // Performed and cancelled of a held action run `command(true)` and `command(false)`.
  auto onHeld = [&actions, owner](int map, int index, void (*command)(bool)) {
    InputAction* a = actions.GetAction(map, index);
    if (!a) return;
    a->performed.Unsubscribe(owner);
    a->cancelled.Unsubscribe(owner);
    a->performed.Subscribe(owner, [command](const InputAction::CallbackContext&) { command(true); });
    a->cancelled.Subscribe(owner, [command](const InputAction::CallbackContext&) { command(false); });
  };
  onPerformed(0, 4, &StartEngine);
  onPerformed(0, 5, &LowBeamHeadlights);
  onPerformed(0, 6, &HighBeamHeadlights);
  onPerformed(0, 7, &IndicatorRightlights);
  onPerformed(0, 8, &IndicatorLeftlights);
  onPerformed(0, 9, &Indicatorlights);
  onPerformed(0, 10, &GearShiftUp);
  onPerformed(0, 11, &GearShiftDown);
  onPerformed(0, 13, &TrailDetach);
  for (int gear = 0; gear < 6; ++gear) onPerformed(0, 15 + gear, [gear] { GearShiftTo(gear); });
  onPerformed(0, 21, [] { GearShiftTo(-1); });
  onPerformed(1, 1, &ChangeCamera);
  onHeld(1, 2, &LookBackCamera);
  onHeld(1, 4, &HoldOrbitCamera);
  onPerformed(2, 0, &Record);
  onPerformed(2, 1, &Replay);
}

void NUVEK_InputManager::ReadActions() {
  if (!inputActionsInstance) {
    inputActionsAsset_ = NUVEK_InputActions::Shared();
    if (!inputActionsAsset_) return;  // no "NUVEK_InputActions" resource: nothing to read
    inputActionsInstance = &inputActionsAsset_->inputActions;
    inputActionsInstance->Enable();
    AttachCommands(*inputActionsInstance);
  }
  engine::InputActionCollection& c = *inputActionsInstance;
  // Values are stored as read; the input components clamp them.
  auto read = [&c](int map, int index, float& out) {
    if (InputAction* a = c.GetAction(map, index)) out = a->ReadValue<float>();
  };
  read(0, 0, inputs->throttleInput);
  read(0, 1, inputs->brakeInput);
  read(0, 2, inputs->steerInput);
  read(0, 3, inputs->handbrakeInput);
  read(0, 12, inputs->nosInput);
  read(0, 22, inputs->clutchInput);
  if (InputAction* look = c.GetAction(1, 0)) inputs->mouseInput = look->ReadValue<engine::Vector2>();
}

// ---- legacy axes and keys ----------------------------------------------------------------------------

void NUVEK_InputManager::ReadLegacy() {
  inputs->throttleInput = Mathf::Clamp01(Input::GetAxis("NUVEK_Throttle"));
  inputs->brakeInput = Mathf::Clamp01(-Input::GetAxis("NUVEK_Brake"));  // the brake axis reads negative
  inputs->steerInput = Mathf::Clamp(Input::GetAxis("NUVEK_Steering"), -1.0f, 1.0f);
  inputs->clutchInput = Mathf::Clamp01(Input::GetAxis("NUVEK_Clutch"));
  inputs->handbrakeInput = Mathf::Clamp01(Input::GetAxis("NUVEK_Handbrake"));
  inputs->nosInput = Mathf::Clamp01(Input::GetAxis("NUVEK_Nos"));
  inputs->mouseInput = engine::Vector2(Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y"));

  if (Input::GetKeyDown(Key::I)) StartEngine();
  if (Input::GetKeyDown(Key::O)) StopEngine();
  if (Input::GetKeyDown(Key::LeftShift)) GearShiftUp();
  if (Input::GetKeyDown(Key::LeftControl)) GearShiftDown();
  if (Input::GetKeyDown(Key::C)) ChangeCamera();
  if (Input::GetKeyDown(Key::L)) LowBeamHeadlights();
  if (Input::GetKeyDown(Key::K)) HighBeamHeadlights();
  if (Input::GetKeyDown(Key::Q)) IndicatorLeftlights();
  if (Input::GetKeyDown(Key::E)) IndicatorRightlights();
  if (Input::GetKeyDown(Key::Z)) Indicatorlights();
  LookBackCamera(Input::GetKey(Key::B));
  if (Input::GetKeyDown(Key::R)) Record();
  if (Input::GetKeyDown(Key::P)) Replay();
  if (Input::GetKeyDown(Key::T)) TrailDetach();
}

NUVEK_REGISTER_COMPONENT(NUVEK_InputManager);
