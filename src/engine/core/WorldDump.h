#pragma once
// The developer's view of a running world: an object tree with every component's authored fields,
// read through the same field lists that load them (enums by name, references as "@path").
#include "engine/core/JsonReflect.h"

namespace engine {

class GameObject;
class World;

/// One object and its subtree: name, tag, layer, active flags, components with their fields, children.
Json DumpObject(const GameObject& object);
/// Every root of the loaded scenes, in scene order.
Json DumpWorld(const World& world);

}  // namespace engine
