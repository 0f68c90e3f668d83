// Copying object trees: every component is copied through its field list, with references into
// the copied subtree pointing at the copy and references outside it kept.
#include <unordered_map>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A reference as it stands in the source: the target object and, when the slot names one, the
// component on it. A null object means an empty reference.
struct RefValue {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

using TapeValue = std::variant<bool, int, float, double, std::string, Vector2, Vector3, Vector4, Quaternion, Color,
                               Curve, RefValue, std::shared_ptr<Asset>, size_t>;

// Records every field of the source in order.
class TapeWriter final : public Reflector {
 public:
  // One entry for each field or array length, in the order visited. Names are not kept, so the
  // reader must visit the same fields in the same order.
  std::vector<TapeValue> tape;
  void Field(const char*, bool& v) override { tape.emplace_back(v); }
  void Field(const char*, int& v) override { tape.emplace_back(v); }
  void Field(const char*, float& v) override { tape.emplace_back(v); }
  void Field(const char*, double& v) override { tape.emplace_back(v); }
  void Field(const char*, std::string& v) override { tape.emplace_back(v); }
  void Field(const char*, Vector2& v) override { tape.emplace_back(v); }
  void Field(const char*, Vector3& v) override { tape.emplace_back(v); }
  void Field(const char*, Vector4& v) override { tape.emplace_back(v); }
  void Field(const char*, Quaternion& v) override { tape.emplace_back(v); }
  void Field(const char*, Color& v) override { tape.emplace_back(v); }
  void Field(const char*, Curve& v) override { tape.emplace_back(v); }
  void EnumField(const char*, int& v, const EnumInfo&) override { tape.emplace_back(v); }
  // Stores the source's own targets; mapping them to the copy is left to the reader, which knows
  // the object pairs.
  void RefField(const char*, RefSlot& s) override { tape.emplace_back(RefValue{s.TargetObject(), s.TargetComponent()}); }
  void AssetField(const char*, AssetSlot& s) override { tape.emplace_back(s.Get()); }
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  bool BeginArray(const char*, size_t& count) override {
    // The length goes on the tape ahead of the elements, so the reader can hand it over before
    // they are visited.
    tape.emplace_back(count);
    return true;
  }
  void EndArray() override {}
  bool IsReading() const override { return false; }
  using Reflector::Field;
};

// Plays the tape into the copy, remapping references.
class TapeReader final : public Reflector {
 public:
  // Keeps references to the tape and the map, so both must outlive the reader.
  TapeReader(const std::vector<TapeValue>& t, const std::unordered_map<const GameObject*, GameObject*>& map)
      : tape_(t), map_(map) {}
  template <class T>
  void Take(T& v) {
    // A missing entry or one of another type leaves the field as it was, but the position still
    // moves on. If entry 0 holds an int and a float is asked for, the float keeps its value and
    // the next field reads entry 1, still in step.
    if (pos_ < tape_.size())
      if (const T* p = std::get_if<T>(&tape_[pos_])) v = *p;
    ++pos_;
  }
  void Field(const char*, bool& v) override { Take(v); }
  void Field(const char*, int& v) override { Take(v); }
  void Field(const char*, float& v) override { Take(v); }
  void Field(const char*, double& v) override { Take(v); }
  void Field(const char*, std::string& v) override { Take(v); }
  void Field(const char*, Vector2& v) override { Take(v); }
  void Field(const char*, Vector3& v) override { Take(v); }
  void Field(const char*, Vector4& v) override { Take(v); }
  void Field(const char*, Quaternion& v) override { Take(v); }
  void Field(const char*, Color& v) override { Take(v); }
  void Field(const char*, Curve& v) override { Take(v); }
  void EnumField(const char*, int& v, const EnumInfo&) override { Take(v); }
  void RefField(const char*, RefSlot& s) override {
    // Starts out empty, so a failed read clears the slot rather than leaving an old target in it.
    RefValue r;
    Take(r);
    if (!r.object) return s.Clear();
    auto it = map_.find(r.object);
    if (it == map_.end()) {
      // Points outside the copied tree: keep the same target.
      if (r.component) s.AssignComponent(r.component);
      else s.AssignObject(r.object);
      return;
    }
    GameObject* mapped = it->second;
    if (!r.component) {
      s.AssignObject(mapped);
      return;
    }
    // Finds the counterpart by position: a reference to component 2 of the source object becomes
    // component 2 of its copy. This works only while both lists have the same order, which
    // CopyComponents takes care to keep. An index outside the copy's list leaves the slot
    // unchanged.
    const int index = r.object->ComponentIndex(r.component);
    if (index >= 0 && index < static_cast<int>(mapped->components().size()))
      s.AssignComponent(mapped->components()[static_cast<size_t>(index)].get());
  }
  void AssetField(const char*, AssetSlot& s) override {
    // The tape carries the shared pointer, not the asset's contents, so the original and the copy
    // use the same asset.
    std::shared_ptr<Asset> a;
    Take(a);
    s.Set(a);
  }
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  bool BeginArray(const char*, size_t& count) override {
    Take(count);
    return true;
  }
  void EndArray() override {}
  bool IsReading() const override { return true; }
  using Reflector::Field;

 private:
  const std::vector<TapeValue>& tape_;
  const std::unordered_map<const GameObject*, GameObject*>& map_;
  size_t pos_ = 0;
};

}  // namespace

// Works in two passes over the pairs: the first creates the components, the second copies their
// fields. In one pass, a reference to a component of a later object would find nothing to point at
// yet.
void World::CopyComponents(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  std::unordered_map<const GameObject*, GameObject*> map;
  for (const auto& [src, dst] : pairs) map[src] = dst;
  // First make every component, so that references between them can be remapped.
  for (const auto& [src, dst] : pairs) {
    // Starts at 1 because component 0 is the transform, which an object receives when it is made.
    // Its fields are still copied in the second pass.
    for (size_t i = 1; i < src->components().size(); ++i) {
      const Component* c = src->components()[i].get();
      auto copy = TypeRegistry::CreateComponent(c->TypeName());
      if (!copy) {
        // Without a substitute, later components would move down one place and references to them
        // would be mapped to the wrong one. The plain component takes over the enabled flag, and
        // the rest of the source's tape goes unread.
        Log::Error("Cannot copy component " + c->TypeName() + " of " + src->name + ": the type is not registered.");
        // Keep component indices aligned with the original.
        copy = std::make_shared<Component>();
      }
      dst->AttachComponent(std::move(copy));
    }
  }
  for (const auto& [src, dst] : pairs) {
    for (size_t i = 0; i < src->components().size() && i < dst->components().size(); ++i) {
      // A new tape for each component keeps a mismatch in one from shifting the fields of the
      // next.
      TapeWriter w;
      // Reflect is not const because the same function also fills fields; the writer only copies
      // values out, so the cast does not lead it to change the source.
      const_cast<Component*>(src->components()[i].get())->Reflect(w);
      TapeReader r(w.tape, map);
      dst->components()[i]->Reflect(r);
    }
  }
}



GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  // Opened only after the null check, so each BeginBatch meets its EndBatch. The pose is set
  // before the batch closes, and hooks that run on activation therefore see the copy in its final
  // place.
  BeginBatch();
  GameObject* copy = CopyTree(original, parent);
  if (copy && parent && worldPositionStays) {
    copy->transform_->SetPositionAndRotation(original->transform_->position(), original->transform_->rotation());
  }
  EndBatch();
  return copy;
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                               Transform* parent) {
  if (!original) return nullptr;
  BeginBatch();
  GameObject* copy = CopyTree(original, parent);
  // The given pose replaces the one copied from the original, whether or not there is a parent.
  if (copy) {
    copy->transform_->SetPositionAndRotation(position, rotation);
  }
  EndBatch();
  return copy;
}

// Builds the whole object tree first, then its components, then asks for activation. Call it
// inside an open batch, as both Instantiate versions do, so that the caller can still place the
// root before hooks run.
GameObject* World::CopyTree(const GameObject* original, Transform* parent) {
  // The new objects start outside any activation; RefreshActivation at the end of the batch
  // computes their state and runs their hooks.
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // The whole copy joins the parent's scene, or the active scene when there is no parent, whatever
  // scene the original belongs to.
  const int scene = parent ? parent->gameObject()->sceneHandle_ : activeScene_;
  std::function<GameObject*(const GameObject*, Transform*)> copyNode = [&](const GameObject* src, Transform* dstParent) {
    auto go = NewObject(src->name, scene);
    GameObject* g = go.get();
    g->tag = src->tag;
    g->layer = src->layer;
    // The own flag is copied but the hierarchy state is not: a copy of an active object may sit
    // under an inactive parent.
    g->activeSelf_ = src->activeSelf_;
    g->activeInHierarchy_ = false;
    if (dstParent) {
      g->transform_->parent_ = dstParent;
      dstParent->children_.push_back(g->transform_);
    }
    // Parents are recorded before their children, so components are created and filled from the
    // root downwards.
    pairs.emplace_back(src, g);
    for (Transform* child : src->transform_->children_) copyNode(child->gameObject(), g->transform_);
    return g;
  };
  GameObject* root = copyNode(original, parent);
  // Only an object without a parent is listed among the scene's roots; a parented copy is reached
  // through its parent's children.
  if (!parent)
    if (SceneInfo* s = FindScene(scene)) s->roots.push_back(root);
  // Has to wait until the recursion is done, since the map must hold every object of the tree
  // before references are remapped.
  CopyComponents(pairs);
  root->transform_->MarkDirty();
  MarkStructureChanged();
  // Activation happens when the batch closes; mark the root for it.
  RefreshActivation(root);
  return root;
}

}  // namespace engine
