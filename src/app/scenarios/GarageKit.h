#pragma once
// The garage as a player reaches it: its widgets found by their object names under the garage
// canvas ("Vehicles/Buy", "Customization/Menu/Paints/Red") and tapped with a scripted finger (the
// touchscreen of a ScriptedInputBackend) through the interface's pointer path, so that a tap
// lands on whatever the player would hit there. Used by the garage scenario, its tests and the
// garage's pictures.
//
//   GarageKit kit(world, [&] { ctx.Step(); }, [&] { return double(ctx.simulatedSeconds); });
//   ctx.script = &kit.finger();   // the frame plays it after Input::BeginFrame()
//   if (!kit.Tap("Main Menu/Vehicles")) return kit.error();
#include <functional>
#include <string>

#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class QOB_SceneManager;
class NUVEK_CarController;

class GarageKit {
 public:
  /// `step` runs one frame of the game: Input::BeginFrame(), finger().Advance(clock()), the
  /// input update and the world's frame. `clock` is the time the next frame advances the finger to.
  GarageKit(engine::World& world, std::function<void()> step, std::function<double()> clock);

  /// The widget at `path` under the garage canvas, or null.
  engine::GameObject* Widget(const std::string& path) const;
  /// Whether the widget is shown (active in the hierarchy).
  bool Shown(const std::string& path) const;
  /// The text of the label at `path` (or of the first label below it); "" when there is none.
  std::string Label(const std::string& path) const;
  /// Screen centre of a shown, laid-out widget (pixels, y up); false when it is hidden.
  bool Centre(const std::string& path, engine::Vector2& out) const;
  /// A finger down on the widget's centre for one frame, up on the next, then one more frame
  /// for what the click set off. False, with error(), when the widget is not shown.
  bool Tap(const std::string& path) { return TapAt(path, 0.5f, 0.5f); }
  /// The same at a point of the widget given as fractions of its width and height from its
  /// lower left corner (a slider's track at 0.25 of its length).
  bool TapAt(const std::string& path, float fx, float fy);

  /// The scripted touchscreen the taps are played on.
  engine::ScriptedInputBackend& finger() { return finger_; }

  QOB_SceneManager* manager() const;
  NUVEK_CarController* shownVehicle() const;
  const std::string& error() const { return error_; }

  static constexpr const char* kCanvas = "Garage Canvas";

 private:
  engine::World& world_;
  std::function<void()> step_;
  std::function<double()> clock_;
  engine::ScriptedInputBackend finger_;
  std::string error_;
};
