#pragma once
// Stores the player's changed bindings in the preference store and puts them back: the action
// collection's binding-override text, kept under "rebinds". The scene manager loads them when it
// is created and saves them when it is disabled (when the settings ask for it).
//
// A stored text that cannot be applied (damaged, or naming actions the collection no longer has)
// is logged, the default bindings stay in force, and the text is left in the store: Save() does
// not overwrite it until the player has actually changed a binding.
#include <string>

class NUVEK_RebindSaveLoad {
 public:
  /// The preference key of the stored overrides.
  static constexpr const char* kKey = "rebinds";

  /// Writes the collection's override text under "rebinds". Nothing without the action collection.
  static void Save();
  /// Reads "rebinds"; a present, non-empty text replaces every override of this run by the stored
  /// ones. Nothing without the action collection or without a stored text.
  static void Load();

  /// True while a stored text that failed to load is being kept from being overwritten.
  static bool KeepingUnreadableText();
  /// Forgets that state (tests).
  static void ResetState();

 private:
  static inline bool keepStored_ = false;  ///< the stored text failed to load and is kept
  static inline std::string defaultsText_; ///< override text right after that failed load
};
