#pragma once
// One row of the control-rebinding panel: shows an action's name and one of its bindings; pressed,
// it waits for the player to press a key or button and binds that instead (a composite binding,
// such as steering's A/D, takes its parts one after the other). Escape cancels the wait. Every
// enabled row is listed, so that a change of an action's bindings refreshes every row that shows
// it. The scene manager stores the player's bindings under "rebinds" when the scene closes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "vehicle/framework/NUVEK_GenericComponent.h"

namespace engine {
class InputAction;
class RebindingOperation;
}  // namespace engine
namespace engine::ui {
class Text;
}

class NUVEK_UI_RebindInput : public NUVEK_UIComponent {
 public:
  std::string m_Action;                      ///< the action, "Map/Action" ("Vehicle/Throttle")
  std::string m_BindingId;                   ///< identifier of the binding shown
  int m_DisplayStringOptions = 0;            ///< engine::DisplayStringOptions flags
  engine::Ref<engine::ui::Text> m_ActionLabel;   ///< shows the action's name (optional)
  engine::Ref<engine::ui::Text> m_BindingText;   ///< shows the binding (optional)
  engine::Ref<engine::GameObject> m_RebindOverlay;  ///< shown while waiting (optional)
  engine::Ref<engine::ui::Text> m_RebindText;    ///< the overlay's prompt (optional)
  /// After each display update: (row, display text, device layout name, control path).
  engine::Event<NUVEK_UI_RebindInput*, const std::string&, const std::string&, const std::string&> m_UpdateBindingUIEvent;
  engine::Event<NUVEK_UI_RebindInput*, engine::RebindingOperation*> m_RebindStartEvent, m_RebindStopEvent;
  std::shared_ptr<engine::RebindingOperation> m_RebindOperation;  ///< the rebind in progress

  /// Every enabled row.
  static const std::vector<NUVEK_UI_RebindInput*>& Rows() { return rows_; }

  void Reflect(engine::Reflector& r) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The action in the package's collection, or null.
  engine::InputAction* action() const;
  /// Finds the action and the binding's index; false (with the error logged when the id is unknown).
  bool ResolveActionAndBinding(engine::InputAction*& action, int& bindingIndex) const;
  /// Removes the player's override (every part of a composite) and refreshes.
  void ResetToDefault();
  /// Waits for the player's new control and binds it.
  void StartInteractiveRebind();
  /// Refreshes the binding label and raises the update event.
  void UpdateBindingDisplay();
  /// The action label shows the action's name.
  void UpdateActionLabel();
  /// Refreshes every listed row whose action is `action` (null: every row).
  static void RefreshRowsOf(const engine::InputAction* action);

 private:
  void PerformInteractiveRebind(engine::InputAction* action, int bindingIndex, bool allCompositeParts);
  void ReleaseOperation();

  static inline std::vector<NUVEK_UI_RebindInput*> rows_;
};

/// The panel's reset button: every row back to its default binding.
class NUVEK_UI_RebindInputReset : public NUVEK_UIComponent {
 public:
  std::vector<engine::Ref<NUVEK_UI_RebindInput>> rebindInputs;

  void Reflect(engine::Reflector& r) override;
  void OnClick();
};
