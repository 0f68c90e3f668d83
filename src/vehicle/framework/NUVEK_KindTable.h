#pragma once
// Vehicle component kinds that libraries above the vehicle package define (customization, ...).
// The framework files and resets its own kinds by their exact type (NUVEK_Component.cpp); a
// library above adds a row for each of its kinds from a static object in that kind's .cpp file,
// so the framework never includes its headers.
#include <typeinfo>

namespace engine {
class Component;
}
class NUVEK_Component;
class NUVEK_CarController;
class NUVEK_MainComponent;

struct NUVEK_KindRow {
  /// Files the component in its car controller's slot (NUVEK_Register); null files nothing.
  void (*file)(NUVEK_Component* component, NUVEK_CarController* controller) = nullptr;
  /// Clears its run-time state on every enable and disable (NUVEK_ResetByKind); null for none.
  void (*reset)(engine::Component* component) = nullptr;
  /// Fills the main component's cached lookup of this kind while it gathers; null for none.
  void (*gather)(NUVEK_MainComponent* main) = nullptr;
};

/// Adds the row of exact kind `kind`; true, for use as a static initializer.
bool NUVEK_AddKind(const std::type_info& kind, NUVEK_KindRow row);
/// The row of the exact kind of `component`, or null when no library added one.
const NUVEK_KindRow* NUVEK_FindKind(const engine::Component* component);
/// Runs every row's gather function, in the order the rows were added.
void NUVEK_GatherKinds(NUVEK_MainComponent* main);
