#pragma once
// Scenes and templates as JSON.
//
// An object node:
//   { "name": "Sedan", "template": "vehicles/Sedan",   // optional: start from a copy of a template
//     "active": true, "tag": "Player", "layer": "NUVEK_Vehicle",
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   // local pose; rotation in degrees
//     "components": [ { "type": "NUVEK_Engine", "maxEngineRPM": 7000, ... } ],
//     "children": [ ...nodes... ] }
// On a template instance, a component entry changes the first component of that type on the
// instance's root (or adds one). Field values: numbers, texts, [x, y, z] vectors, [r, g, b, a]
// colours, "@Path/To/Object" references (from the file's root; in scenes the path starts with a
// root object's name), template names for template references, asset names for assets.
// A scene file: { "name": "Test Track", "objects": [ ...nodes... ] } in scenes/<name>.json.
// A template file: one node, in <name>.json ("vehicles/Sedan" -> vehicles/Sedan.json).
#include <memory>
#include <string>

#include "engine/core/JsonReflect.h"

namespace engine {

class World;
class GameObject;
class Component;
class Template;

struct SceneFile {
  std::string name;
  std::string path;
  Json doc;
};

class SceneLoader {
 public:
  /// Finds and parses scenes/<name>.json; logs and returns false when it is missing or broken.
  static bool ReadSceneFile(const std::string& name, SceneFile& out);
  /// Builds the scene's objects into the world's active scene. On an error in the data nothing is
  /// kept (what was built is removed before any hook runs) and false is returned.
  static bool BuildScene(World& world, const SceneFile& file);
  /// Loads a template tree; null on any error (logged with the file and the JSON path).
  static std::shared_ptr<Template> LoadTemplate(const std::string& name);
  /// Fills a component's fields from a JSON object (type key ignored); references by "@path"
  /// resolve against `root`. Returns false on errors (logged).
  static bool ApplyFields(Component& component, const Json& fields, const std::string& file, GameObject* root);
};

/// Layer names of the project (0 "Default" ... 31). Unknown names map to -1.
class Layers {
 public:
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  static void Set(int layer, const std::string& name);
  /// Mask with every bit set: all layers.
  static constexpr unsigned kAll = 0xFFFFFFFFu;
};

}  // namespace engine
