#include "vehicle/inputs/NUVEK_RebindSaveLoad.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vehicle/inputs/NUVEK_InputActions.h"

void NUVEK_RebindSaveLoad::Save() {
  NUVEK_InputActions* asset = NUVEK_InputActions::Instance();
  if (!asset) return;
  const std::string text = asset->inputActions.SaveBindingOverridesAsJson();
  // Keep an unreadable stored text until the player changes a binding: it may be repaired, and
  // writing the defaults over it would lose the player's choices for good.
  if (keepStored_ && text == defaultsText_) return;
  keepStored_ = false;
  engine::PlayerPrefs::SetString(kKey, text);
}

void NUVEK_RebindSaveLoad::Load() {
  NUVEK_InputActions* asset = NUVEK_InputActions::Instance();
  if (!asset) return;
  if (!engine::PlayerPrefs::HasKey(kKey)) return;  // nothing stored: the bindings stay as they are
  engine::InputActionCollection& actions = asset->inputActions;
  if (!engine::PlayerPrefs::HasString(kKey)) {
    // An integer, a number or a blob where a text belongs: an edited or foreign store.
    engine::Log::Error("The stored input bindings (preference \"rebinds\") are not a text.");
  } else {
    const std::string text = engine::PlayerPrefs::GetString(kKey);
    if (text.empty()) return;  // an empty text: no overrides
    if (actions.LoadBindingOverridesFromJson(text, "the stored input bindings (preference \"rebinds\")")) {
      keepStored_ = false;
      return;
    }
  }
  // The collection's own message says what is wrong with the text.
  actions.RemoveAllBindingOverrides();
  keepStored_ = true;
  defaultsText_ = actions.SaveBindingOverridesAsJson();
  engine::Log::Error(
      "The stored input bindings (preference \"rebinds\") could not be applied; the default bindings are used and "
      "the stored text is kept until a binding is changed.");
}

bool NUVEK_RebindSaveLoad::KeepingUnreadableText() { return keepStored_; }

void NUVEK_RebindSaveLoad::ResetState() {
  keepStored_ = false;
  defaultsText_.clear();
}
