/*
 * Drives the dashboard widgets from the player's vehicle and handles the settings panel.
 * OnLateFrame fetches the vehicle from the scene manager and pushes its state out through four
 * small helpers that skip widgets that are not set. OnFrame turns Escape or Start into the input
 * manager's options command, and OnOptions is reached through the subscription made in OnEnable.
 * The shared instance_ is claimed on creation or enabling and given up on disabling.
 */
#include "vehicle/addons/NUVEK_UIManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/RebindingOperation.h"
#include "engine/math/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_Stability.h"

using engine::GameObject;

namespace {
// Calls SetActive only on a real change, so it can run every frame without switching the object
// again.
void Show(const engine::Ref<GameObject>& go, bool shown) {
  if (GameObject* g = go.get(); g && g->activeSelf() != shown) g->SetActive(shown);
}
// An unlit lamp stays visible as a faint black shape (alpha 0.2); both states overwrite the
// image's authored colour.
void Lamp(const engine::Ref<engine::ui::Image>& image, bool on) {
  if (engine::ui::Image* i = image.get()) i->color = on ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 0.2f};
}
void Fill(const engine::Ref<engine::ui::Image>& image, float amount) {
  if (engine::ui::Image* i = image.get()) i->SetFillAmount(amount);
}
void Say(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.get()) t->text = text;
}
}  // namespace

void NUVEK_UIManager::SpeedOMeter::Reflect(engine::Reflector& r) {
  r.Field("needle", needle);
  r.Field("turnAxis", turnAxis);
  r.Field("multiplierRotation", multiplierRotation);
  r.Field("defRotation", defRotation);
  r.Field("currentRotation", currentRotation);
  r.Field("input", input);
}

// The angle is computed from the rest angle each time, not added to the last one, so errors don't
// build up. With rest 0 and the default multiplier, 4000 rpm gives 4000 * -0.0245 = -98 degrees.
void NUVEK_UIManager::SpeedOMeter::Operate(float value) {
  GameObject* n = needle.get();
  if (!n) return;
  engine::Transform* t = n->transform();
  engine::Vector3 e = t->localEulerAngles();
  const int axis = static_cast<int>(turnAxis);
  // A reference into e: writing angle below changes just that axis, and the other two go back as
  // they were read.
  float& angle = axis == 0 ? e.x : axis == 1 ? e.y : e.z;
  // Must be read before the needle is first turned. Readings above 180 become negative, so 315 is
  // kept as -45.
  if (defRotation == -1.0f) defRotation = angle > 180.0f ? angle - 360.0f : angle;
  currentRotation = defRotation + multiplierRotation * value;
  input = value;
  angle = currentRotation;
  t->SetLocalEulerAngles(e);
}

// Neither searches for a manager nor creates one; callers must expect null. A pointer to a
// destroyed manager is dropped here.
NUVEK_UIManager* NUVEK_UIManager::Instance() {
  if (instance_ && !instance_->IsDestroyed()) return instance_;
  instance_ = nullptr;
  return nullptr;
}

void NUVEK_UIManager::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("carController", carController);
  r.Field("oldEventReceiver", oldEventReceiver);
  r.Field("newEventReceiver", newEventReceiver);
  r.Field("dashboard", dashboard);
  r.Field("mobileControllers", mobileControllers);
  r.Field("customization", customization);
  r.Field("settings", settings);
  r.Field("rebindInputs", rebindInputs);
  r.Field("spawnVehicles", spawnVehicles);
  r.Field("spawnPrototypeVehicles", spawnPrototypeVehicles);
  r.Field("dnrp", dnrp);
  r.Field("gearUp", gearUp);
  r.Field("gearDown", gearDown);
  r.Field("speedometer", speedometer);
  r.Field("left", left);
  r.Field("right", right);
  r.Field("headlights", headlights);
  r.Field("ESP", ESP);
  r.Field("ABS", ABS);
  r.Field("TCS", TCS);
  r.Field("NOS", NOS);
  r.Field("gas", gas);
  r.Field("speedText", speedText);
  r.Field("RPMText", RPMText);
  r.Field("gearText", gearText);
  r.Field("recording", recording);
  r.Field("replaying", replaying);
  r.Field("rebindInputsButton", rebindInputsButton);
}

void NUVEK_UIManager::OnCreate() {
  if (!instance_ || instance_->IsDestroyed()) instance_ = this;
  // With both receivers present, one is shown and the other hidden; without settings the old one
  // is used.
  if (oldEventReceiver && newEventReceiver) {
    const bool useNew = NUVEKSettings() && NUVEKSettings()->useNewInputSystem;
    Show(newEventReceiver, useNew);
    Show(oldEventReceiver, !useNew);
  }
  if (spawnVehicles) {
    Show(spawnVehicles, true);
    Show(spawnPrototypeVehicles, false);
  }
}

void NUVEK_UIManager::OnEnable() {
  // Claimed again here because OnDisable gives the instance up, and OnCreate does not cover a
  // later re-enabling.
  if (!instance_ || instance_->IsDestroyed()) instance_ = this;
  // The callback captures this, so OnDisable has to remove it under the same key.
  NUVEK_InputManager::OnOptions.Subscribe(this, [this] { OnOptions(); });
  NUVEK_Events::OnNUVEKUISpawned.Raise(this);
}

void NUVEK_UIManager::OnDisable() {
  NUVEK_InputManager::OnOptions.Unsubscribe(this);
  NUVEK_Events::OnNUVEKUIDestroyed.Raise(this);
  // Only the holder clears the pointer; disabling a second manager leaves the first in place.
  if (instance_ == this) instance_ = nullptr;
}

void NUVEK_UIManager::OnOptions() {
  if (GameObject* s = settings.get()) {
    s->SetActive(!s->activeSelf());
    // Tested after the toggle, so this is the closing case. Opening the settings does not bring
    // the customization menu back.
    if (!s->activeSelf()) Show(customization, false);
  }
}

void NUVEK_UIManager::OnFrame() {
  // Escape and the gamepad's Start give the driver's options command.
  const bool start = engine::Input::Devices().GetGamepadButton(engine::GamepadButton::Start);
  // True only in the frame the button goes down, so holding Start does not toggle the panel
  // repeatedly.
  const bool startPressed = start && !startHeld_;
  startHeld_ = start;
  // Reads rebinding_ before the next line updates it: a rebind that Escape has already ended by
  // now still counts as running, and the settings panel stays shut.
  const bool escape = engine::Input::GetKeyDown(engine::Key::Escape) && !rebinding_;
  rebinding_ = engine::RebindingOperation::Active() != nullptr;
  if (escape || startPressed) NUVEK_InputManager::Options();
}

void NUVEK_UIManager::ToggleRebindInputs() {
  if (GameObject* r = rebindInputs.get()) r->SetActive(!r->activeSelf());
}

void NUVEK_UIManager::OnLateFrame() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  // Read afresh each frame, so a change of vehicle needs no event here; without a scene manager
  // the reference is emptied.
  carController = sm ? sm->activePlayerVehicle : engine::Ref<NUVEK_CarController>();
  NUVEK_CarController* car = carController.get();
  NUVEK_Settings* s = NUVEKSettings();
  const bool touch = s && s->mobileControllerEnabled;
  if (sm && sm->disableUIWhenNoPlayerVehicle) {
    if (touch) Show(mobileControllers, car != nullptr);
    Show(dashboard, car != nullptr);
  }
  // Set before the early return below, so the button follows the touch setting even with no
  // vehicle.
  if (engine::ui::Button* b = rebindInputsButton.get()) b->interactable = !touch;
  if (!car) return;

  speedometer.Operate(car->engineRPM);

  // These lamps show an aid stepping in at this moment, not whether it is switched on.
  if (NUVEK_Stability* st = car->Stability()) {
    Lamp(ESP, st->ESPEngaged);
    Lamp(ABS, st->ABSEngaged);
    Lamp(TCS, st->TCSEngaged);
  }
  if (NUVEK_Lights* l = car->Lights()) {
    Lamp(headlights, l->lowBeamHeadlights);
    Lamp(left, l->indicatorsLeft);
    Lamp(right, l->indicatorsRight);
  }
  NUVEK_OtherAddons* addons = car->OtherAddonsManager();
  NUVEK_Nos* nos = addons ? addons->Nos() : nullptr;
  // A vehicle without the add-on shows an empty gauge instead of the previous vehicle's level.
  Fill(NOS, nos ? nos->amount : 0.0f);
  Fill(gas, addons ? addons->FuelFillAmount() : 0.0f);

  Say(speedText, engine::FormatFixed(car->speed, 0));
  Say(RPMText, engine::FormatFixed(car->engineRPM, 0));
  // Reverse is tested first, so a shift in reverse still reads R. Forward gears count from zero:
  // currentGear 2 shows as 3.
  Say(gearText, car->direction != 1 ? "R" : car->shiftingNow ? "N" : std::to_string(car->currentGear + 1));

  // The recorder has no modes yet: a vehicle with one shows neither badge (neutral).
  if (addons && addons->Recorder()) {
    Show(recording, false);
    Show(replaying, false);
  }

  NUVEK_Gearbox* gearbox = car->Gearbox();
  // The fallback type only fills the variable; the checks below also require a gearbox, so without
  // one all three controls are hidden. Plain Automatic hides them too.
  const auto type = gearbox ? gearbox->transmissionType : TransmissionType::Automatic;
  Show(gearUp, gearbox && type == TransmissionType::Manual);
  Show(gearDown, gearbox && type == TransmissionType::Manual);
  Show(dnrp, gearbox && type == TransmissionType::Automatic_DNRP);
}

NUVEK_REGISTER_COMPONENT(NUVEK_UIManager);
NUVEK_REGISTER_METHOD(NUVEK_UIManager, ToggleRebindInputs);
