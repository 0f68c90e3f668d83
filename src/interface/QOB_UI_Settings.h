#pragma once
// The garage's settings panel: four quality buttons (the current level marked) and the audio and
// music sliders, whose values go to the stored progress.
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Slider;
}  // namespace engine::ui

class QOB_UI_Settings : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> lowQualityButton, medQualityButton, highQualityButton, ultraQualityButton;
  engine::Ref<engine::ui::Slider> audioSlider, musicSlider;

  void CheckQualityButtons();
  void CheckAudioSliders();
  void SetAudioVolume(float volume);
  void SetMusicVolume(float volume);
  void SetQualityLevel(int level);

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
};

/// A quality button: its level, set through the settings panel.
class QOB_UI_QualityButton : public engine::Component {
 public:
  engine::Ref<QOB_UI_Settings> settings;
  int level = 0;
  void Apply();
  void Reflect(engine::Reflector& r) override;
};
