/*
 * Keeps a list of rows keyed by exact run-time type, which static initializers fill and the
 * framework then searches or walks.
 */
#include "vehicle/framework/NUVEK_KindTable.h"

#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace {
// Filled from static initializers of other files: made on first use, whatever their order.
std::vector<std::pair<std::type_index, NUVEK_KindRow>>& Rows() {
  static std::vector<std::pair<std::type_index, NUVEK_KindRow>> rows;
  return rows;
}
}  // namespace

bool NUVEK_AddKind(const std::type_info& kind, NUVEK_KindRow row) {
  // Growth may move the rows, so a pointer from NUVEK_FindKind must not be used after a later add.
  Rows().emplace_back(std::type_index(kind), row);
  return true;
}

const NUVEK_KindRow* NUVEK_FindKind(const engine::Component* component) {
  // typeid on the object gives its most derived type, so a subclass misses its base's row; of
  // duplicate rows the first added wins, and a null pointer throws.
  const std::type_index kind(typeid(*component));
  for (const auto& [k, row] : Rows())
    if (k == kind) return &row;
  return nullptr;
}

void NUVEK_GatherKinds(NUVEK_MainComponent* main) {
  for (const auto& [k, row] : Rows())
    if (row.gather) row.gather(main);
}
