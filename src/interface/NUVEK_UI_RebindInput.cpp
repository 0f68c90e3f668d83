/*
 * Turns a press on a row into a rebinding operation and puts the result on screen.
 * StartInteractiveRebind picks the binding, PerformInteractiveRebind disables the action and
 * starts the wait, and the operation's cancel or complete callback enables the action again,
 * updates the labels and releases the operation. Completing one part of a composite starts the
 * wait for the next part. Rows share the static list rows_, through which a changed action reaches
 * the other rows that show it. The reset button calls the same ResetToDefault that a single row
 * uses.
 */
#include "interface/NUVEK_UI_RebindInput.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/RebindingOperation.h"
#include "engine/ui/Text.h"
#include "vehicle/inputs/NUVEK_InputActions.h"

void NUVEK_UI_RebindInput::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("m_Action", m_Action);
  r.Field("m_BindingId", m_BindingId);
  r.Field("m_DisplayStringOptions", m_DisplayStringOptions);
  r.Field("m_ActionLabel", m_ActionLabel);
  r.Field("m_BindingText", m_BindingText);
  r.Field("m_RebindOverlay", m_RebindOverlay);
  r.Field("m_RebindText", m_RebindText);
}

// Looked up by name on each call and not cached; null when there is no collection or m_Action is
// empty.
engine::InputAction* NUVEK_UI_RebindInput::action() const {
  NUVEK_InputActions* asset = NUVEK_InputActions::Instance();
  return asset && !m_Action.empty() ? asset->inputActions.FindAction(m_Action) : nullptr;
}

// On failure index is -1, or negative from the search, and must not be used. A missing action or
// an empty id fails silently; only an id that the action doesn't have is logged.
bool NUVEK_UI_RebindInput::ResolveActionAndBinding(engine::InputAction*& a, int& index) const {
  a = action();
  index = -1;
  if (!a || m_BindingId.empty()) return false;
  index = a->FindBindingIndex(m_BindingId);
  if (index < 0) {
    engine::Log::Error("Cannot find binding with ID '" + m_BindingId + "' on '" + a->fullName() + "'");
    return false;
  }
  return true;
}

void NUVEK_UI_RebindInput::OnCreate() {
  UpdateActionLabel();
  UpdateBindingDisplay();
}

void NUVEK_UI_RebindInput::OnEnable() {
  // The search keeps a row from being listed twice, which would refresh it twice for each change.
  if (std::find(rows_.begin(), rows_.end(), this) == rows_.end()) rows_.push_back(this);
  UpdateBindingDisplay();
}

// A row disabled in mid-wait does the cleanup itself: PerformInteractiveRebind left the action
// disabled and the overlay shown, so both are put back here.
void NUVEK_UI_RebindInput::OnDisable() {
  if (m_RebindOperation) {
    m_RebindOperation->Dispose();
    m_RebindOperation.reset();
    if (engine::InputAction* a = action()) a->Enable();
    if (engine::GameObject* o = m_RebindOverlay.get()) o->SetActive(false);
  }
  std::erase(rows_, this);
}

void NUVEK_UI_RebindInput::UpdateActionLabel() {
  if (engine::ui::Text* label = m_ActionLabel.get()) {
    engine::InputAction* a = action();
    label->text = a ? a->name : "";
  }
}

// The event is raised even when the action or binding isn't found; the label and the three strings
// are then empty, so listeners must accept empty text.
void NUVEK_UI_RebindInput::UpdateBindingDisplay() {
  std::string display, layout, path;
  if (engine::InputAction* a = action()) {
    const int index = a->FindBindingIndex(m_BindingId);
    if (index >= 0)
      display = a->GetBindingDisplayString(index, static_cast<engine::DisplayStringOptions>(m_DisplayStringOptions),
                                           &layout, &path);
  }
  if (engine::ui::Text* t = m_BindingText.get()) t->text = display;
  m_UpdateBindingUIEvent.Raise(this, display, layout, path);
}

void NUVEK_UI_RebindInput::RefreshRowsOf(const engine::InputAction* a) {
  // Works on a copy because an update handler may enable or disable a row, which changes rows_ and
  // would invalidate the loop's iterators.
  const std::vector<NUVEK_UI_RebindInput*> rows = rows_;
  for (NUVEK_UI_RebindInput* row : rows)
    if (!a || row->action() == a) row->UpdateBindingDisplay();
}

void NUVEK_UI_RebindInput::ResetToDefault() {
  engine::InputAction* a = nullptr;
  int index = -1;
  if (!ResolveActionAndBinding(a, index)) return;
  // For a composite the overrides sit on its parts, which directly follow it. With the composite
  // at 2 and parts at 3 and 4, the loop clears 3 and 4 and stops at 5, the next binding that is
  // not a part.
  if (a->bindings[index].isComposite()) {
    for (int i = index + 1; i < static_cast<int>(a->bindings.size()) && a->bindings[i].isPartOfComposite(); ++i)
      a->RemoveBindingOverride(i);
  } else {
    a->RemoveBindingOverride(index);
  }
  RefreshRowsOf(a);
}

void NUVEK_UI_RebindInput::StartInteractiveRebind() {
  engine::InputAction* a = nullptr;
  int index = -1;
  if (!ResolveActionAndBinding(a, index)) return;
  const int next = index + 1;
  // A composite is rebound through its parts, beginning with the one right after it. A composite
  // with no part behind it is treated like a plain binding.
  if (a->bindings[index].isComposite() && next < static_cast<int>(a->bindings.size()) &&
      a->bindings[next].isPartOfComposite())
    PerformInteractiveRebind(a, next, true);
  else
    PerformInteractiveRebind(a, index, false);
}

void NUVEK_UI_RebindInput::ReleaseOperation() {
  if (m_RebindOperation) m_RebindOperation->Dispose();
  m_RebindOperation.reset();
}

void NUVEK_UI_RebindInput::PerformInteractiveRebind(engine::InputAction* a, int index, bool allCompositeParts) {
  // An earlier wait must end before the action is disabled below: its cancel callback enables its
  // action, which would undo the Disable if it ran later.
  if (m_RebindOperation) m_RebindOperation->Cancel();
  ReleaseOperation();
  // The action stays disabled for the whole wait, so the key pressed to choose a control doesn't
  // also trigger it. Each way out has to enable it again: cancel, complete and OnDisable do.
  a->Disable();
  auto op = a->PerformInteractiveRebinding(index);
  m_RebindOperation = op;
  // The callbacks hold a Ref rather than this, so they can tell when the row is gone. They enable
  // the action before that test, otherwise it would stay disabled along with the lost row.
  engine::Ref<NUVEK_UI_RebindInput> self(this);
  op->WithCancelingThrough("<Keyboard>/escape");
  op->OnCancel([self, a](engine::RebindingOperation& o) {
    NUVEK_UI_RebindInput* row = self.get();
    a->Enable();
    if (!row) return;
    row->m_RebindStopEvent.Raise(row, &o);
    if (engine::GameObject* overlay = row->m_RebindOverlay.get()) overlay->SetActive(false);
    row->UpdateBindingDisplay();
    // Released last, since the stop event above still hands the operation to its listeners.
    row->ReleaseOperation();
  });
  op->OnComplete([self, a, index, allCompositeParts](engine::RebindingOperation& o) {
    NUVEK_UI_RebindInput* row = self.get();
    a->Enable();
    if (!row) return;
    if (engine::GameObject* overlay = row->m_RebindOverlay.get()) overlay->SetActive(false);
    row->m_RebindStopEvent.Raise(row, &o);
    RefreshRowsOf(a);
    // Must come before the next part starts: PerformInteractiveRebind would otherwise call Cancel
    // on this finished operation.
    row->ReleaseOperation();
    const int next = index + 1;
    // With parts at 3 and 4, completing 3 starts 4; completing 4 finds no part at 5 and ends the
    // chain. Cancelling doesn't continue to the next part.
    if (allCompositeParts && next < static_cast<int>(a->bindings.size()) && a->bindings[next].isPartOfComposite())
      row->PerformInteractiveRebind(a, next, true);
  });

  const engine::InputBinding& b = a->bindings[index];
  // For a part named "left" and an expected type "Button" the prompt reads "Binding 'left'.
  // Waiting for Button input...".
  const std::string prefix = b.isPartOfComposite() ? "Binding '" + b.part + "'. " : "";
  if (engine::GameObject* overlay = m_RebindOverlay.get()) overlay->SetActive(true);
  if (engine::ui::Text* prompt = m_RebindText.get()) {
    const std::string type = op->expectedControlType();
    prompt->text = type.empty() ? prefix + "Waiting for input..." : prefix + "Waiting for " + type + " input...";
  }
  // With neither overlay nor prompt, the binding label itself shows the wait; UpdateBindingDisplay
  // replaces the text when the wait ends.
  if (!m_RebindOverlay && !m_RebindText)
    if (engine::ui::Text* t = m_BindingText.get()) t->text = "<Waiting...>";
  // Raised before Start, so listeners receive the operation before it begins to wait.
  m_RebindStartEvent.Raise(this, op.get());
  op->Start();
}

void NUVEK_UI_RebindInputReset::Reflect(engine::Reflector& r) {
  NUVEK_UIComponent::Reflect(r);
  r.Field("rebindInputs", rebindInputs);
}

void NUVEK_UI_RebindInputReset::OnClick() {
  for (const auto& row : rebindInputs)
    if (NUVEK_UI_RebindInput* r = row.get()) r->ResetToDefault();
}

NUVEK_REGISTER_COMPONENT(NUVEK_UI_RebindInput);
NUVEK_REGISTER_COMPONENT(NUVEK_UI_RebindInputReset);
NUVEK_REGISTER_METHOD(NUVEK_UI_RebindInput, StartInteractiveRebind);
NUVEK_REGISTER_METHOD(NUVEK_UI_RebindInput, ResetToDefault);
NUVEK_REGISTER_METHOD(NUVEK_UI_RebindInputReset, OnClick);
