/*
 * Connects dropdowns to settings held elsewhere: the render system, the audio listener, the
 * package settings and the player vehicle's gearbox. Data runs two ways: Refresh reads the current
 * value and shows it silently, while each widget's setter takes the chosen index and writes it to
 * the owner. The base class finds the dropdown and calls Refresh on enabling, so a derived widget
 * supplies just the reading and the writing. The gearbox widget also refreshes when the player
 * changes vehicle, as its value belongs to the vehicle.
 */
#include "interface/NUVEK_UI_Settings.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Dropdown.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/scene/NUVEK.h"
#include "vehicle/scene/NUVEK_SceneManager.h"

void NUVEK_UI_SettingsDropdown::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("dropdown", dropdown);
}

void NUVEK_UI_SettingsDropdown::OnEnable() {
  // A dropdown assigned in the scene data is kept; the search runs only while the reference is
  // empty.
  if (!dropdown) dropdown = engine::Ref<engine::ui::Dropdown>(gameObject()->GetComponent<engine::ui::Dropdown>());
  Refresh();
}

// Setting the value without notifying matters: a normal change would run the dropdown's change
// list and write the value just read back to its owner.
void NUVEK_UI_SettingsDropdown::ShowValue(int value) {
  if (engine::ui::Dropdown* d = dropdown.get()) d->SetValueWithoutNotify(value);
}

// --- quality ---------------------------------------------------------------------------------------

void NUVEK_UI_SetQuality::Refresh() {
  // Only looks for the render system and leaves the dropdown alone when there is none;
  // SetQualityLevel, by contrast, creates it when needed.
  if (engine::RenderSystem* rs = world()->GetSystem<engine::RenderSystem>()) ShowValue(rs->qualityLevel());
}

void NUVEK_UI_SetQuality::SetQualityLevel(int level) {
  world()->GetOrAddSystem<engine::RenderSystem>()->SetQualityLevel(level);
}

// --- sound -------------------------------------------------------------------------------------------

void NUVEK_UI_SetAudio::Refresh() { ShowValue(engine::AudioListener::pause() ? 1 : 0); }

void NUVEK_UI_SetAudio::SetAudio(int value) { engine::AudioListener::SetPause(value == 1); }

// --- behaviour ---------------------------------------------------------------------------------------

void NUVEK_UI_SetBehaviorType::Refresh() {
  NUVEK_Settings* s = NUVEKSettings();
  // The selected index counts only while the override is on. With index 3 stored but the override
  // off, the dropdown shows 0.
  ShowValue(s && s->overrideBehavior ? s->behaviorSelectedIndex : 0);
}

void NUVEK_UI_SetBehaviorType::SetBehaviorType(int index) { NUVEK::SetBehavior(index); }

// --- touch controller --------------------------------------------------------------------------------

void NUVEK_UI_SetMobileController::Refresh() {
  if (NUVEK_Settings* s = NUVEKSettings()) ShowValue(static_cast<int>(s->mobileController));
}

void NUVEK_UI_SetMobileController::SetMobileController(int index) {
  // The cast below needs an index within the four known types, so others are dropped before it.
  if (index < 0 || index > 3) return;
  // Tilt steering needs an accelerometer: without one the previous type stays.
  if (index == static_cast<int>(MobileController::Gyro) && !engine::Input::AccelerometerExists()) {
    engine::Log::Info("This device has no accelerometer: tilt steering is not available.");
    // The dropdown already displays the refused choice, so it is set back. With type 3 in use and
    // 1 picked, it returns to 3; without settings it shows 0.
    ShowValue(NUVEKSettings() ? static_cast<int>(NUVEKSettings()->mobileController) : 0);
    return;
  }
  NUVEK::SetMobileController(static_cast<MobileController>(index));
}

// --- gearbox ----------------------------------------------------------------------------------------

void NUVEK_UI_SetGearbox::OnCreate() {
  // Subscribed from creation to destruction, not just while enabled, so a hidden widget follows
  // vehicle changes too. The handler captures this, so OnDestroyed must unsubscribe with the same
  // key.
  NUVEK_Events::OnVehicleChangedToVehicle.Subscribe(this, [this](NUVEK_CarController* car) {
    currentCarController = engine::Ref<NUVEK_CarController>(car);
    Refresh();
  });
}

void NUVEK_UI_SetGearbox::OnDestroyed() { NUVEK_Events::OnVehicleChangedToVehicle.Unsubscribe(this); }

void NUVEK_UI_SetGearbox::Refresh() {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  // The vehicle is taken from the scene manager on each refresh, which also replaces the reference
  // set by the event handler. With no scene manager it becomes empty.
  currentCarController = sm ? sm->activePlayerVehicle : engine::Ref<NUVEK_CarController>();
  NUVEK_CarController* car = currentCarController.get();
  NUVEK_Gearbox* g = car ? car->Gearbox() : nullptr;
  // Without a vehicle or gearbox the dropdown keeps its last value.
  if (!g || !dropdown) return;
  // The numbers must match the mapping in GetGearbox and the order of the dropdown's options.
  // Types other than the two automatic ones show as 2.
  switch (g->transmissionType) {
    case TransmissionType::Automatic: ShowValue(0); break;
    case TransmissionType::Automatic_DNRP: ShowValue(1); break;
    default: ShowValue(2); break;
  }
}

// Despite its name this sets the transmission. It fetches the active vehicle anew, so the choice
// goes to the car being driven now and not to the one last shown; with no gearbox the choice is
// dropped.
void NUVEK_UI_SetGearbox::GetGearbox(int index) {
  NUVEK_SceneManager* sm = NUVEK_SceneManager::Existing();
  currentCarController = sm ? sm->activePlayerVehicle : engine::Ref<NUVEK_CarController>();
  NUVEK_CarController* car = currentCarController.get();
  NUVEK_Gearbox* g = car ? car->Gearbox() : nullptr;
  if (!g) return;
  g->transmissionType = index == 2   ? TransmissionType::Manual
                        : index == 1 ? TransmissionType::Automatic_DNRP
                                     : TransmissionType::Automatic;
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_SetQuality);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_SetAudio);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_SetBehaviorType);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_SetMobileController);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_SetGearbox);
NUVEK_REGISTER_METHOD(NUVEK_UI_SetQuality, SetQualityLevel);
NUVEK_REGISTER_METHOD(NUVEK_UI_SetAudio, SetAudio);
NUVEK_REGISTER_METHOD(NUVEK_UI_SetBehaviorType, SetBehaviorType);
NUVEK_REGISTER_METHOD(NUVEK_UI_SetMobileController, SetMobileController);
NUVEK_REGISTER_METHOD(NUVEK_UI_SetGearbox, GetGearbox);
