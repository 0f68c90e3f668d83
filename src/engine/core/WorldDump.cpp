/*
 * Turns the object tree into nested JSON. DumpWorld starts from the roots, and DumpObject calls
 * itself for each child, so the nesting follows the transforms. Inactive objects are not filtered
 * out, and each component supplies its own fields through Reflect.
 */
#include "engine/core/WorldDump.h"

#include "engine/core/World.h"

namespace engine {

Json DumpObject(const GameObject& object) {
  Json node = Json::object();
  node["name"] = object.name;
  node["tag"] = object.tag;
  node["layer"] = object.layer;
  node["activeSelf"] = object.activeSelf();
  node["activeInHierarchy"] = object.activeInHierarchy();
  Json components = Json::array();
  for (const auto& c : object.components()) {
    JsonWriter writer;
    writer.enumNames = true;
    c->Reflect(writer);
    Json entry = Json::object();
    entry["type"] = c->TypeName();
    // Fields sit beside "type" in the same JSON object, so a field of that name would replace the
    // class name.
    for (auto it = writer.result().begin(); it != writer.result().end(); ++it) entry[it.key()] = it.value();
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);
  Json children = Json::array();
  for (Transform* child : object.transform()->children()) children.push_back(DumpObject(*child->gameObject()));
  node["children"] = std::move(children);
  return node;
}

Json DumpWorld(const World& world) {
  Json roots = Json::array();
  for (GameObject* root : world.RootObjects()) roots.push_back(DumpObject(*root));
  return Json{{"scene", world.ActiveSceneName()}, {"objects", std::move(roots)}};
}

}  // namespace engine
