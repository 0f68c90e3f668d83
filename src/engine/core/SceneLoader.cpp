/*
 * Turns JSON scene and template files into object trees, and keeps the table of layer names they
 * use. Each load fills one BuildContext: BuildNode walks the nodes depth first, creating objects
 * and reading their fields, while "@path" references are collected as fixups. Only when the whole
 * tree stands does ResolveFixups look the paths up, so a reference may point to an object that
 * comes later in the file. Faults are counted along the way and judged at the end, so one load can
 * report several of them before the result is dropped.
 */
#include "engine/core/SceneLoader.h"

#include <array>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// ---- layers ------------------------------------------------------------------------------------

namespace {
// One table shared by the whole program, built on first use and changed by Layers::Set. Indices
// not filled here, such as 3, hold an empty name.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "NUVEK_Vehicle";
    n[9] = "NUVEK_WheelCollider";
    n[10] = "NUVEK_DetachablePart";
    n[11] = "NUVEK_Prop";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  const auto& n = LayerNames();
  // Empty entries are skipped, so an empty name gives -1 and not the first unnamed layer. If two
  // layers share a name, the lower index wins.
  for (size_t i = 0; i < n.size(); ++i)
    if (!n[i].empty() && n[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return LayerNames()[static_cast<size_t>(layer)];
}

void Layers::Set(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) LayerNames()[static_cast<size_t>(layer)] = name;
}

// ---- building ----------------------------------------------------------------------------------

namespace {

// State of one load. json.fixups is set to the address of the fixups member here, so a context
// must not be copied or moved once that is done. The slots in the fixups point into components
// just built, which must still exist when ResolveFixups runs.
struct BuildContext {
  World* world = nullptr;
  JsonContext json;
  std::vector<JsonContext::Fixup> fixups;
  std::shared_ptr<Template> tmpl;  // the template being built, which owns its objects
  bool isTemplate = false;
  std::vector<GameObject*> roots;  // resolution roots for "@path"
  // Scene objects left out because their template cannot be loaded, as "@path" names; the scene
  // still loads, and references into them stay empty.
  std::vector<std::string> leftOut;
};

bool IsLeftOut(const BuildContext& ctx, const std::string& path) {
  // Matches the left-out object and everything below it. With "Track/Car" left out,
  // "Track/Car/Wheel" matches, but "Track/Carport" does not, because the slash is part of the
  // prefix.
  for (const std::string& p : ctx.leftOut)
    if (path == p || path.rfind(p + "/", 0) == 0) return true;
  return false;
}

// Keys that BuildNode and its helpers read. A key added there must be added here too, or each node
// using it draws an "unknown key" warning.
const std::vector<std::string> kNodeKeys = {"name", "template", "active", "tag", "layer", "position",
                                            "rotation", "scale", "components", "children"};

// Looks a path up in one of two ways. With `single`, it is relative to the only root and an empty
// path means that root. Otherwise its first part names a root: "Car/Body/Door" searches the roots
// called "Car" for "Body/Door".
GameObject* ResolveIn(const std::vector<GameObject*>& roots, bool single, const std::string& path) {
  if (roots.empty()) return nullptr;
  if (single) {
    if (path.empty()) return roots[0];
    Transform* t = roots[0]->transform()->FindPath(path);
    return t && (t != roots[0]->transform() || path.empty()) ? t->gameObject() : nullptr;
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name != first) continue;
    if (slash == std::string::npos) return r;
    Transform* t = r->transform()->FindPath(path.substr(slash + 1));
    // A root of the right name that lacks the rest of the path does not end the search, since a
    // later root may bear the same name.
    if (t && t != r->transform()) return t->gameObject();
  }
  return nullptr;
}

void ApplyComponentFields(Component& c, const Json& entry, BuildContext& ctx, const std::string& where) {
  JsonReader reader(entry, ctx.json, where);
  c.Reflect(reader);
  reader.ReportUnknownKeys({"type"});
}

bool ReadPose(const Json& node, GameObject* go, BuildContext& ctx, const std::string& where) {
  JsonReader reader(node, ctx.json, where);
  // The pose starts from the object's current one, so a template instance keeps its own position,
  // rotation or scale where the node doesn't give one. Unknown keys are not reported here, because
  // this reader sees the whole node; BuildNode checks them.
  Vector3 p = go->transform()->localPosition();
  Quaternion q = go->transform()->localRotation();
  Vector3 s = go->transform()->localScale();
  reader.Field("position", p);
  reader.Field("rotation", q);
  reader.Field("scale", s);
  go->transform()->SetLocalPose(p, q);
  go->transform()->SetLocalScale(s);
  return true;
}

GameObject* BuildNode(const Json& node, Transform* parent, BuildContext& ctx, const std::string& where);

void ReadHeader(const Json& node, GameObject* go, BuildContext& ctx, const std::string& where) {
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string()) go->tag = it->get<std::string>();
    else ctx.json.Error(where + "/tag", "expected a text.");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    if (it->is_number_integer()) {
      go->layer = it->get<int>();
    } else if (it->is_string()) {
      // Names are looked up while the node is read, so a project's own names must be set before
      // loading. An unknown name gives -1, which becomes layer 0 with a warning that does not fail
      // the load; a value of the wrong type counts as an error.
      const int l = Layers::NameToLayer(it->get<std::string>());
      if (l < 0) ctx.json.Warning(where + "/layer", "unknown layer \"" + it->get<std::string>() + "\"; using Default.");
      go->layer = l < 0 ? 0 : l;
    } else {
      ctx.json.Error(where + "/layer", "expected a layer name or number.");
    }
  }
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean()) go->SetActive(it->get<bool>());
    else ctx.json.Error(where + "/active", "expected true or false.");
  }
}

// With patchExisting, an entry changes the first component of its type and adds one only if there
// is none, so two entries of one type both reach the same component. Without it, each entry adds a
// component of its own, except "Transform", which stands for the one the object already has.
void BuildComponents(const Json& node, GameObject* go, bool patchExisting, BuildContext& ctx, const std::string& where) {
  auto it = node.find("components");
  if (it == node.end()) return;
  if (!it->is_array()) return ctx.json.Error(where + "/components", "expected a list.");
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& entry = (*it)[i];
    const std::string at = where + "/components/" + std::to_string(i);
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx.json.Error(at, "expected an object with a \"type\".");
      continue;
    }
    const std::string type = entry["type"].get<std::string>();
    Component* c = nullptr;
    if (type == "Transform") {
      c = go->transform();
    } else if (patchExisting) {
      c = go->GetComponentByName(type);
    }
    if (!c) {
      if (!TypeRegistry::IsComponentName(type)) {
        ctx.json.Warning(at + "/type", "unknown component type \"" + type + "\" skipped.");
        continue;
      }
      c = go->AddComponentByName(type);
    }
    if (c) ApplyComponentFields(*c, entry, ctx, at);
  }
}

// Builds one node and, through recursion, its children. Null means that no object was made and
// that the node's children were not visited either.
GameObject* BuildNode(const Json& node, Transform* parent, BuildContext& ctx, const std::string& where) {
  if (!node.is_object()) {
    ctx.json.Error(where, "expected an object node.");
    return nullptr;
  }
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string()) name = it->get<std::string>();
    else ctx.json.Error(where + "/name", "expected a text.");
  }
  GameObject* go = nullptr;
  bool fromTemplate = false;
  if (auto it = node.find("template"); it != node.end()) {
    if (!it->is_string()) {
      ctx.json.Error(where + "/template", "expected a template name.");
      return nullptr;
    }
    auto t = Assets::Load<Template>(it->get<std::string>());
    if (!t || !t->root) {
      const std::string what = "template \"" + it->get<std::string>() + "\" cannot be loaded.";
      if (ctx.isTemplate || !ctx.world) {
        ctx.json.Error(where + "/template", what);
        return nullptr;
      }
      // A broken vehicle must not take the whole track with it: the scene goes on without this
      // object (the template's own error names its fault).
      Log::Error(ctx.json.file + ": " + where + "/template: " + what + " The object \"" + name + "\" is left out.");
      // Recorded in the form that "@path" references take in a scene, so ResolveFixups can tell a
      // reference into the missing object from a mistyped one. The message above goes to the log
      // directly and leaves json.errors alone, which is why BuildScene does not reject the scene.
      ctx.leftOut.push_back(parent ? parent->PathFromRoot() + "/" + name : name);
      return nullptr;
    }
    if (ctx.isTemplate || !ctx.world) {
      ctx.json.Error(where + "/template", "templates inside templates are not supported.");
      return nullptr;
    }
    go = ctx.world->Instantiate(t->root.get(), parent, false);
    fromTemplate = true;
    // Without a "name" key the instance keeps the name it came with, not the "GameObject"
    // fallback.
    if (node.contains("name")) go->name = name;
  } else if (ctx.isTemplate) {
    // The root node is built before its children, so an empty tmpl marks the root: it creates the
    // template, and later nodes add objects to it.
    if (!ctx.tmpl) {
      ctx.tmpl = Template::Create(name);
      go = ctx.tmpl->root.get();
    } else {
      go = ctx.tmpl->AddObject(name, parent ? parent->gameObject() : nullptr);
    }
  } else {
    go = ctx.world->CreateObject(name, parent);
  }
  ReadPose(node, go, ctx, where);
  ReadHeader(node, go, ctx, where);
  // Components come after the instance has been made, so that entries find those copied from the
  // template. Child nodes are not matched against the template's children by name; each one
  // creates a further object below this one.
  BuildComponents(node, go, fromTemplate, ctx, where);
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      ctx.json.Error(where + "/children", "expected a list.");
    } else {
      for (size_t i = 0; i < it->size(); ++i)
        BuildNode((*it)[i], go->transform(), ctx, where + "/children/" + std::to_string(i));
    }
  }
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool known = false;
    for (const auto& k : kNodeKeys) known = known || it.key() == k;
    if (!known) ctx.json.Warning(where + "/" + it.key(), "unknown key \"" + it.key() + "\" ignored.");
  }
  return go;
}

void ResolveFixups(BuildContext& ctx) {
  const bool single = ctx.isTemplate;
  for (auto& f : ctx.fixups) {
    GameObject* target = ResolveIn(ctx.roots, single, f.path);
    // Asked only after the lookup has failed, so a path that also fits an object that was built
    // resolves to that one.
    if (!target && IsLeftOut(ctx, f.path)) {
      ctx.json.Warning(f.where, "\"@" + f.path + "\" was left out of the scene; the reference stays empty.");
      continue;
    }
    if (!target) {
      ctx.json.Error(f.where, "no object at \"@" + f.path + "\".");
      continue;
    }
    if (!f.slot->AssignObject(target))
      ctx.json.Error(f.where, "object \"@" + f.path + "\" has no " + f.slot->TypeName() + ".");
  }
  ctx.fixups.clear();
}

}  // namespace

bool SceneLoader::ReadSceneFile(const std::string& name, SceneFile& out) {
  const std::string rel = "scenes/" + name + ".json";
  const std::string path = Assets::FindFile(rel);
  if (path.empty()) {
    Log::Error("Scene \"" + name + "\" cannot be loaded: " + rel + " was not found.");
    return false;
  }
  out.name = name;
  out.path = rel;
  if (!ReadJsonFile(path, out.doc, rel)) return false;
  // BuildScene indexes "objects" without checking, so it relies on a document that has passed this
  // test.
  if (!out.doc.is_object() || !out.doc.contains("objects") || !out.doc["objects"].is_array()) {
    Log::Error(rel + ": /objects: expected a list of objects.");
    return false;
  }
  return true;
}

bool SceneLoader::BuildScene(World& world, const SceneFile& file) {
  BuildContext ctx;
  ctx.world = &world;
  ctx.json.file = file.path;
  ctx.json.fixups = &ctx.fixups;
  // Finds nothing on purpose: objects are still missing while nodes are being read, so paths are
  // left to the fixups.
  ctx.json.resolvePath = [](const std::string&) -> GameObject* { return nullptr; };
  const Json& objects = file.doc["objects"];
  std::vector<GameObject*> built;
  for (size_t i = 0; i < objects.size(); ++i)
    if (GameObject* go = BuildNode(objects[i], nullptr, ctx, "/objects/" + std::to_string(i))) built.push_back(go);
  ctx.roots = built;
  ResolveFixups(ctx);
  // Checked after the fixups, because an unresolved reference counts as an error as well.
  if (ctx.json.errors > 0) {
    // Nothing of a broken scene is kept; the hooks of its objects never ran.
    for (GameObject* go : built) world.Destroy(go);
    return false;
  }
  return true;
}

std::shared_ptr<Template> SceneLoader::LoadTemplate(const std::string& name) {
  const std::string rel = name + ".json";
  const std::string path = Assets::FindFile(rel);
  if (path.empty()) {
    Log::Error("Template \"" + name + "\" cannot be loaded: " + rel + " was not found.");
    return nullptr;
  }
  Json doc;
  if (!ReadJsonFile(path, doc, rel)) return nullptr;
  BuildContext ctx;
  ctx.world = World::Current();
  ctx.isTemplate = true;
  ctx.json.file = rel;
  ctx.json.fixups = &ctx.fixups;
  ctx.json.resolvePath = [](const std::string&) -> GameObject* { return nullptr; };
  GameObject* root = BuildNode(doc, nullptr, ctx, "");
  // Null only when the root itself is unusable. Faults in child nodes show up in the error count
  // below.
  if (!root) return nullptr;
  ctx.roots = {root};
  ResolveFixups(ctx);
  if (ctx.json.errors > 0) return nullptr;
  // Until here the template bears its root object's name; now it takes the name it was asked for,
  // such as "vehicles/Sedan".
  ctx.tmpl->name = name;
  return ctx.tmpl;
}

bool SceneLoader::ApplyFields(Component& component, const Json& fields, const std::string& file, GameObject* root) {
  BuildContext ctx;
  ctx.json.file = file;
  ctx.json.fixups = &ctx.fixups;
  ctx.json.resolvePath = [](const std::string&) -> GameObject* { return nullptr; };
  // Selects lookup from a single root, so paths are relative to `root` and don't begin with its
  // name. With a null root the list stays empty, and every collected reference is reported as an
  // error.
  ctx.isTemplate = true;
  if (root) ctx.roots = {root};
  ApplyComponentFields(component, fields, ctx, "");
  ResolveFixups(ctx);
  // Fields are written straight into the component, so those read before a fault keep their new
  // values even when this returns false.
  return ctx.json.errors == 0;
}

}  // namespace engine
