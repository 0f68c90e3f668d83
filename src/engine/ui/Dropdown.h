#pragma once
// A dropdown: a caption showing the chosen option; a click opens the option list over the
// canvas, a click on an option chooses it (and runs the change list), a click elsewhere closes it.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;
class Text;
class UiDrawList;

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  int value = 0;
  Ref<Text> captionText;            ///< shows the chosen option
  float itemHeight = 44.0f;         ///< reference units per option row
  float itemFontSize = 22.0f;       ///< reference units
  Color listColor{0.08f, 0.09f, 0.11f, 1.0f};  ///< opaque: the panel under an open list must not show through
  Color itemColor{0.92f, 0.94f, 0.97f, 1.0f};
  Color chosenColor{0.2f, 0.55f, 0.95f, 0.9f};
  CallbackList<int> onValueChanged;

  // --- run time ------------------------------------------------------------------------------------
  bool expanded = false;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Chooses an option (clamped to the list); the change list runs when it changed.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void Show();
  void Hide();
  /// Rectangle of the open list, pixels.
  ScreenRect ListRect(float screenHeight) const;
  /// Option under a screen point of the open list, or −1.
  int OptionAt(Vector2 position, float screenHeight) const;
  /// The open list's draws (drawn over everything).
  void DrawList(UiDrawList& list, float screenHeight) const;

  uint32_t PointerEvents() const override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  void RefreshCaption();
};

}  // namespace engine::ui
