/*
 * Connects the settings panel to the render system's quality level and to the volumes stored
 * through QOB. Enabling the panel reads the present values into the buttons and sliders, and the
 * setters pass the player's choices the other way. A quality button holds only its level and a
 * reference to the panel, which applies the level and then marks the buttons again.
 */
#include "interface/QOB_UI_Settings.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "garage/QOB.h"

void QOB_UI_Settings::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("lowQualityButton", lowQualityButton);
  r.Field("medQualityButton", medQualityButton);
  r.Field("highQualityButton", highQualityButton);
  r.Field("ultraQualityButton", ultraQualityButton);
  r.Field("audioSlider", audioSlider);
  r.Field("musicSlider", musicSlider);
}

void QOB_UI_Settings::OnEnable() {
  CheckQualityButtons();
  CheckAudioSliders();
}

void QOB_UI_Settings::CheckQualityButtons() {
  const int level = world()->GetOrAddSystem<engine::RenderSystem>()->qualityLevel();
  // A level without a button leaves the colours as they were.
  if (level < 0 || level > 3) return;
  // The order is the level number: 0 is low and 3 is ultra.
  engine::Ref<engine::ui::Button>* buttons[] = {&lowQualityButton, &medQualityButton, &highQualityButton,
                                                &ultraQualityButton};
  for (int i = 0; i < 4; ++i) {
    engine::ui::Button* b = buttons[i]->get();
    if (!b) continue;
    // Falls back to the graphic on the button's own object when no target is assigned.
    engine::ui::Graphic* g = b->targetGraphic ? b->targetGraphic.get() : b->GetComponent<engine::ui::Graphic>();
    if (g) g->color = i == level ? b->colors.highlightedColor : b->colors.disabledColor;
  }
}

void QOB_UI_Settings::CheckAudioSliders() {
  // Set without notifying, so that showing the stored value does not trigger the slider's change
  // handler.
  if (audioSlider) audioSlider->SetValueWithoutNotify(QOB::GetAudioVolume());
  // The music slider shows the stored music volume too, so the player sees what the soundtrack uses.
  if (musicSlider) musicSlider->SetValueWithoutNotify(QOB::GetMusicVolume());
}

void QOB_UI_Settings::SetAudioVolume(float volume) { QOB::SetAudioVolume(volume); }
void QOB_UI_Settings::SetMusicVolume(float volume) { QOB::SetMusicVolume(volume); }

void QOB_UI_Settings::SetQualityLevel(int level) {
  world()->GetOrAddSystem<engine::RenderSystem>()->SetQualityLevel(level);
  // Marks the level read back from the render system, not the one requested.
  CheckQualityButtons();
}

void QOB_UI_QualityButton::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  r.Field("settings", settings);
  r.Field("level", level);
}

void QOB_UI_QualityButton::Apply() {
  if (settings) settings->SetQualityLevel(level);
}

NUVEK_REGISTER_COMPONENT(QOB_UI_Settings);
NUVEK_REGISTER_METHOD(QOB_UI_Settings, SetAudioVolume);
NUVEK_REGISTER_METHOD(QOB_UI_Settings, SetMusicVolume);
NUVEK_REGISTER_COMPONENT(QOB_UI_QualityButton);
NUVEK_REGISTER_METHOD(QOB_UI_QualityButton, Apply);
