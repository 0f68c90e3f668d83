/*
 * Pushes the live state of the player's vehicle into text labels, once per frame. OnFrame looks
 * the vehicle up afresh and hands it to Show, which composes each line and writes it through Say,
 * or through SayFitted where an object's name has to stay inside its column. SayFitted relies on
 * the two text functions, which measure with the default font and cut the name. No text is cached
 * between frames, and while there is no vehicle the labels keep what was last written.
 */
#include "vehicle/effects/NUVEK_Telemetry.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Format.h"
#include "engine/physics/Collider.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/scene/NUVEK_SceneManager.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

using engine::FormatNumber;

namespace {
// A label that is not set is skipped, so a panel may leave out labels it has no room for.
void Say(const NUVEK_Telemetry::Label& label, const std::string& text) {
  if (engine::ui::Text* t = label.get()) t->text = text;
}
// A name in a wheel's column: shortened to the label's width, which the panel's columns do not
// grow past (labels run over their rectangle into the next column otherwise).
void SayFitted(const NUVEK_Telemetry::Label& label, const std::string& caption, const std::string& name) {
  engine::ui::Text* t = label.get();
  if (!t) return;
  const auto* rect = t->GetComponent<engine::ui::RectTransform>();
  // Before the first layout pass the authored size stands for the laid-out one.
  const float width = !rect ? 0.0f : rect->laidOut ? rect->size().x : rect->sizeDelta.x;
  // Half a letter short of the edge, so that a cut name does not touch the next column.
  const float room = width - 0.5f * t->fontSize;
  // The caption's byte length is passed as the part that must stay. Without a rectangle the width
  // is 0 and the room negative, so the text goes in uncut. A label 100 wide at font size 14 leaves
  // room for 93.
  t->text = room > 0.0f ? FitTelemetryText(caption + name, caption.size(), room, t->fontSize) : caption + name;
}
const char* Engaged(bool on) { return on ? "Engaged" : "Not Engaged"; }
}  // namespace

// Adds up the advance of each glyph plus the kerning between neighbours. `previous` is 0 only
// before the first glyph, which has nothing to kern against. The loop header has no increment
// because NextCodepoint moves `i` past the code point it reads.
float TelemetryTextWidth(std::string_view text, float fontSize) {
  const std::shared_ptr<engine::Font> font = engine::Font::Default();
  if (!font) return 0.0f;
  float w = 0.0f;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t c = engine::Font::NextCodepoint(text, i);
    if (previous) w += font->Kerning(previous, c, fontSize);
    w += font->Advance(c, fontSize);
    previous = c;
  }
  return w;
}

// Measures the whole text first, then tries ever shorter tails behind the kept caption and the
// dots. `keep` counts bytes, not letters, so it must fall between two code points. For "Name:
// Wheel_FL" with `keep` 6 the candidates are "Name: ..heel_FL", "Name: ..eel_FL" and so on.
std::string FitTelemetryText(const std::string& text, size_t keep, float width, float fontSize) {
  // Without the font every width comes out as 0 and nothing could be judged too long, so the text
  // is returned as it is.
  if (!engine::Font::Default() || TelemetryTextWidth(text, fontSize) <= width) return text;
  keep = std::min(keep, text.size());
  const std::string caption = text.substr(0, keep) + "..";
  // Drop whole code points from the start of the name until the rest fits (or nothing is left).
  size_t from = keep;
  while (from < text.size()) {
    // Used only for its effect on `from`, which it moves past one whole code point, so a letter of
    // several bytes is never split.
    engine::Font::NextCodepoint(text, from);
    const std::string shortened = caption + text.substr(from);
    // The full candidate is measured again each time, since the kerning between the dots and the
    // new first letter changes with every cut.
    if (TelemetryTextWidth(shortened, fontSize) <= width) return shortened;
  }
  // The caption and dots are not cut any further, so this result can still be wider than `width`.
  return caption;
}

void NUVEK_Telemetry::WheelInfo::Reflect(engine::Reflector& r) {
  r.Field("wheelName", wheelName);
  r.Field("RPM_Wheel", RPM_Wheel);
  r.Field("Torque_Wheel", Torque_Wheel);
  r.Field("Brake_Wheel", Brake_Wheel);
  r.Field("Force_Wheel", Force_Wheel);
  r.Field("Angle_Wheel", Angle_Wheel);
  r.Field("Sideways_Wheel", Sideways_Wheel);
  r.Field("Forward_Wheel", Forward_Wheel);
  r.Field("GroundHit_Wheel", GroundHit_Wheel);
}

void NUVEK_Telemetry::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  r.Field("wheelInfos", wheelInfos);
  r.Field("ABS", ABS);
  r.Field("ESP", ESP);
  r.Field("TCS", TCS);
  r.Field("wheelSpeed", wheelSpeed);
  r.Field("physicalSpeed", physicalSpeed);
  r.Field("engineRPM", engineRPM);
  r.Field("gear", gear);
  r.Field("finalTorque", finalTorque);
  r.Field("controllable", controllable);
  r.Field("throttle_P", throttle_P);
  r.Field("steer_P", steer_P);
  r.Field("brake_P", brake_P);
  r.Field("handbrake_P", handbrake_P);
  r.Field("clutch_P", clutch_P);
  r.Field("throttle_V", throttle_V);
  r.Field("steer_V", steer_V);
  r.Field("brake_V", brake_V);
  r.Field("handbrake_V", handbrake_V);
  r.Field("clutch_V", clutch_V);
}

// The vehicle is fetched again each frame, so the panel follows a change of player vehicle without
// being told.
void NUVEK_Telemetry::OnFrame() {
  NUVEK_SceneManager* scene = NUVEK_SceneManager::Existing();
  carController = scene ? scene->activePlayerVehicle.get() : nullptr;
  if (NUVEK_CarController* car = carController.get()) Show(*car);
}

void NUVEK_Telemetry::Show(NUVEK_CarController& car) {
  const auto& wheels = car.AllWheelColliders();
  // The smallest of the three bounds wins: six wheels on a panel with four rows give 4, two wheels
  // give 2 and leave the other rows untouched. This also keeps both index accesses below in range.
  const size_t rows = std::min({wheels.size(), wheelInfos.size(), size_t{4}});
  for (size_t i = 0; i < rows; ++i) {
    NUVEK_WheelCollider* wheel = wheels[i].get();
    engine::WheelCollider* wc = wheel ? wheel->WheelCollider() : nullptr;
    // Wheel and row share the index, so a missing wheel leaves its own row as it was and does not
    // shift the later wheels up.
    if (!wc) continue;
    const WheelInfo& row = wheelInfos[i];
    SayFitted(row.wheelName, "Name: ", wc->gameObject()->name);
    Say(row.RPM_Wheel, "RPM: " + FormatNumber(wc->rpm(), "F0"));
    Say(row.Torque_Wheel, "Torque: " + FormatNumber(wc->motorTorque, "F0"));
    Say(row.Brake_Wheel, "Brake: " + FormatNumber(wc->brakeTorque, "F0"));
    Say(row.Force_Wheel, "Force: " + FormatNumber(wheel->bumpForce, "F0"));
    Say(row.Angle_Wheel, "Angle: " + FormatNumber(wc->steerAngle, "F0"));
    Say(row.Sideways_Wheel, "Slip_Sd: " + FormatNumber(wheel->wheelSlipAmountSideways, "F"));
    Say(row.Forward_Wheel, "Slip_Fwd: " + FormatNumber(wheel->wheelSlipAmountForward, "F"));
    // The collider pointer is checked before its object's name is read. If a collider is still
    // recorded but the wheel is off the ground, the label shows the bare caption.
    if (const engine::Collider* ground = wheel->wheelHit.collider)
      SayFitted(row.GroundHit_Wheel, "Hit: ", wc->isGrounded() ? ground->gameObject()->name : std::string());
  }

  // Stability() gives null for a vehicle without the component. The labels then read "Not
  // Equipped", which keeps that case apart from an aid that is present but idle.
  if (const NUVEK_Stability* aids = car.Stability()) {
    Say(ABS, std::string("ABS: ") + Engaged(aids->ABSEngaged));
    Say(ESP, std::string("ESP: ") + Engaged(aids->ESPEngaged));
    Say(TCS, std::string("TCS: ") + Engaged(aids->TCSEngaged));
  } else {
    Say(ABS, "ABS: Not Equipped");
    Say(ESP, "ESP: Not Equipped");
    Say(TCS, "TCS: Not Equipped");
  }
  Say(wheelSpeed, "Wheel Speed Average: " + FormatNumber(car.wheelRPM2Speed, "F0"));
  Say(physicalSpeed, "Physical Speed: " + FormatNumber(car.speed, "F0"));
  Say(engineRPM, "Engine RPM: " + FormatNumber(car.engineRPM, "F0"));
  Say(finalTorque, "Final Torque: " + FormatNumber(car.producedDifferentialTorque, "F0"));
  // Gears count from 0 internally, so `currentGear` 0 shows as "Gear: 1". A shift in progress
  // shows N, but only in the forward direction: any `direction` other than 1 shows R, even in the
  // middle of a shift.
  if (car.direction == 1)
    Say(gear, car.shiftingNow ? std::string("Gear: N") : "Gear: " + FormatNumber(car.currentGear + 1, "F0"));
  else
    Say(gear, "Gear: R");
  Say(controllable, std::string("Controllable: ") + engine::BoolText(car.canControl));
  Say(throttle_P, "Player Throttle: " + FormatNumber(car.throttleInput_P, "F2"));
  Say(steer_P, "Player Steer: " + FormatNumber(car.steerInput_P, "F2"));
  Say(brake_P, "Player Brake: " + FormatNumber(car.brakeInput_P, "F2"));
  Say(handbrake_P, "Player Handbrake: " + FormatNumber(car.handbrakeInput_P, "F2"));
  Say(clutch_P, "Player Clutch: " + FormatNumber(car.clutchInput_P, "F2"));
  Say(throttle_V, "Vehicle Throttle: " + FormatNumber(car.throttleInput_V, "F2"));
  Say(steer_V, "Vehicle Steer: " + FormatNumber(car.steerInput_V, "F2"));
  Say(brake_V, "Vehicle Brake: " + FormatNumber(car.brakeInput_V, "F2"));
  Say(handbrake_V, "Vehicle Handbrake: " + FormatNumber(car.handbrakeInput_V, "F2"));
  Say(clutch_V, "Vehicle Clutch: " + FormatNumber(car.clutchInput_V, "F2"));
}

NUVEK_REGISTER_COMPONENT(NUVEK_Telemetry);
