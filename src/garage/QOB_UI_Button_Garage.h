#pragma once
// A button of a gameplay scene that loads a fixed scene (the garage); clicks while its load runs
// start nothing more.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
struct SceneLoadOperation;
}

class QOB_UI_Button_Garage : public engine::Component {
 public:
  int targetSceneIndex = 0;  ///< build index to load
  std::shared_ptr<engine::SceneLoadOperation> loadingLevel;  ///< the pending load, empty until a click

  void OnClick();
  void Reflect(engine::Reflector& r) override;
};

/// Buttons that restart the scene, go back to the garage or wipe the progress (scene data binds
/// their clicks to these).
class QOB_UI_SceneFlow : public engine::Component {
 public:
  void RestartGame();
  void MainMenu();
  void ResetGame();
};
