#pragma once
// One binding of an action: a control path, or a composite whose parts follow it in the action's
// binding list. The player's overrides sit beside the authored values and win over them.
#include <optional>
#include <string>

#include "engine/core/Reflect.h"

namespace engine {

/// Values that replace a binding's own; an empty optional leaves that value as authored.
struct InputBindingOverride {
  std::optional<std::string> path;          ///< control path
  std::optional<std::string> interactions;  ///< interaction list
  std::optional<std::string> processors;    ///< processor list
};

struct InputBinding {
  // --- authored ----------------------------------------------------------------------------------
  std::string id;            ///< stable identifier naming the binding in overrides and rebinding rows
  std::string name;          ///< label of a composite ("WASD"); unused otherwise
  std::string path;          ///< control path, "<Keyboard>/w"; empty on a composite
  std::string composite;     ///< "1DAxis" or "2DVector" on a composite, empty otherwise
  std::string part;          ///< part name on a part of a composite: negative, positive; up, down, left, right
  std::string interactions;  ///< kept as written and shown in display texts ("hold(duration=0.4)")
  std::string processors;    ///< value processors, see InputProcessors.h
  std::string groups;        ///< control schemes it belongs to ("Keyboard", "Gamepad")

  // --- player's overrides (run time) ---------------------------------------------------------------
  std::optional<std::string> overridePath;
  std::optional<std::string> overrideInteractions;
  std::optional<std::string> overrideProcessors;

  bool isComposite() const { return !composite.empty(); }
  bool isPartOfComposite() const { return !part.empty(); }
  bool hasOverrides() const { return overridePath || overrideInteractions || overrideProcessors; }
  const std::string& effectivePath() const { return overridePath ? *overridePath : path; }
  const std::string& effectiveInteractions() const { return overrideInteractions ? *overrideInteractions : interactions; }
  const std::string& effectiveProcessors() const { return overrideProcessors ? *overrideProcessors : processors; }
  void ClearOverrides() { overridePath.reset(), overrideInteractions.reset(), overrideProcessors.reset(); }

  void Reflect(Reflector& r) {
    r.Field("id", id);
    r.Field("name", name);
    r.Field("path", path);
    r.Field("composite", composite);
    r.Field("part", part);
    r.Field("interactions", interactions);
    r.Field("processors", processors);
    r.Field("groups", groups);
  }
};

}  // namespace engine
