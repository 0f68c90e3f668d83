#pragma once
// One field list per class drives everything that reads or writes authored data: JSON loading of
// assets, templates and scenes, the JSON text of plain records, template copies and the inspector.
// A class lists its fields once, in order, in `void Reflect(Reflector& r)`.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Component;
class Asset;

/// Names of an enumeration's values, for JSON and messages.
struct EnumInfo {
  std::vector<std::pair<const char*, int>> values;
  const char* NameOf(int v) const;
  bool ValueOf(const std::string& name, int& out) const;
};
template <class E>
struct EnumNames;  // specialise with `static const EnumInfo& Get()`; see NUVEK_ENUM

/// Text form of an enum value ("Open"), or its number when it has no name.
template <class E>
std::string EnumName(E e) {
  const char* n = EnumNames<E>::Get().NameOf(static_cast<int>(e));
  return n ? std::string(n) : std::to_string(static_cast<int>(e));
}

/// Access to one reference field, whatever its target type.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  /// The object the reference points at (the component's object for component references), or null.
  virtual GameObject* TargetObject() const = 0;
  /// The referenced component, or null for object references and empty ones.
  virtual Component* TargetComponent() const = 0;
  /// Points the reference at the right thing on `object` (itself, its transform or its first
  /// component of the field's type); false when `object` has no such thing.
  virtual bool AssignObject(GameObject* object) = 0;
  /// Points the reference at this exact component; false when it is not of the field's type.
  virtual bool AssignComponent(Component* component) = 0;
  virtual void Clear() = 0;
  /// Type the field expects ("GameObject", "Transform" or a component type), for messages.
  virtual std::string TypeName() const = 0;
  /// A slot for the same field, kept to resolve the reference later (forward references in data).
  virtual std::unique_ptr<RefSlot> Clone() const = 0;
};

/// Access to one asset field (a shared pointer to an asset of some type).
class AssetSlot {
 public:
  virtual ~AssetSlot() = default;
  virtual std::shared_ptr<Asset> Get() const = 0;
  /// Loads the asset of the field's type by name; false when it cannot be had.
  virtual bool Load(const std::string& name) = 0;
  virtual void Set(std::shared_ptr<Asset> a) = 0;
};

/// Allowed values of an authored number, both ends included.
struct Range {
  double min, max;
  bool Contains(double v) const { return v >= min && v <= max; }  // false for NaN
};

class Reflector {
 public:
  virtual ~Reflector() = default;

  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, double& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vector2& v) = 0;
  virtual void Field(const char* name, Vector3& v) = 0;
  virtual void Field(const char* name, Vector4& v) = 0;
  virtual void Field(const char* name, Quaternion& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void Field(const char* name, Curve& v) = 0;
  virtual void EnumField(const char* name, int& v, const EnumInfo& info) = 0;
  virtual void RefField(const char* name, RefSlot& slot) = 0;
  virtual void AssetField(const char* name, AssetSlot& slot) = 0;

  /// Nested record: BeginRecord returns false when the record is absent in the source (skip it).
  virtual bool BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;
  /// Array: BeginArray reads or writes the element count; elements are visited with a null name.
  virtual bool BeginArray(const char* name, size_t& count) = 0;
  virtual void EndArray() = 0;

  /// True for readers (fields are written into), false for writers.
  virtual bool IsReading() const = 0;

  /// A reader found `value` outside `range` in the field `name` (null: the current array element)
  /// and kept the field's previous value; readers of files say where.
  virtual void OutOfRange(const char* name, double value, Range range) { (void)name, (void)value, (void)range; }

  // Numbers whose range matters (masses, radii, torques, ratios): a value read from outside the
  // range is reported and the field keeps its previous value, its default for authored data.
  template <class N>
    requires std::is_arithmetic_v<N>
  void Field(const char* name, N& v, Range range) {
    const N before = v;
    Field(name, v);
    if (IsReading() && !range.Contains(static_cast<double>(v))) {
      OutOfRange(name, static_cast<double>(v), range);
      v = before;
    }
  }
  template <class N>
    requires std::is_arithmetic_v<N>
  void Field(const char* name, std::vector<N>& list, Range range) {
    const std::vector<N> before = list;
    Field(name, list);
    if (!IsReading()) return;
    for (const N& e : list) {
      if (range.Contains(static_cast<double>(e))) continue;
      OutOfRange(name, static_cast<double>(e), range);
      list = before;
      return;
    }
  }
  /// A vector (sizes, extents) each of whose components lies in `range`.
  void Field(const char* name, Vector3& v, Range range) {
    const Vector3 before = v;
    Field(name, v);
    if (!IsReading()) return;
    for (float c : {v.x, v.y, v.z}) {
      if (range.Contains(c)) continue;
      OutOfRange(name, c, range);
      v = before;
      return;
    }
  }
  /// A curve whose key times lie in `times` and values in `values`; else the previous curve stays.
  void Field(const char* name, Curve& curve, Range times, Range values) {
    const Curve before = curve;
    Field(name, curve);
    if (!IsReading()) return;
    for (const Keyframe& k : curve.keys()) {
      const bool timeOk = times.Contains(k.time);
      if (timeOk && values.Contains(k.value)) continue;
      OutOfRange(name, timeOk ? k.value : k.time, timeOk ? values : times);
      curve = before;
      return;
    }
  }

  // Typed conveniences that funnel into the primitives above.
  template <class E>
    requires std::is_enum_v<E>
  void Field(const char* name, E& e) {
    int v = static_cast<int>(e);
    EnumField(name, v, EnumNames<E>::Get());
    e = static_cast<E>(v);
  }
  template <class T>
  void Field(const char* name, Ref<T>& ref);
  template <class T>
    requires std::is_base_of_v<Asset, T>
  void Field(const char* name, std::shared_ptr<T>& asset);
  template <class R>
    requires requires(R& r, Reflector& rf) { r.Reflect(rf); }
  void Field(const char* name, R& record) {
    if (BeginRecord(name)) {
      record.Reflect(*this);
      EndRecord();
    }
  }
  template <class E>
  void Field(const char* name, std::vector<E>& list) {
    size_t n = list.size();
    if (!BeginArray(name, n)) return;
    if (IsReading()) list.resize(n);
    for (size_t i = 0; i < n && i < list.size(); ++i) Element(list[i]);
    EndArray();
  }
  template <class E, size_t N>
  void Field(const char* name, E (&arr)[N]) {
    size_t n = N;
    if (!BeginArray(name, n)) return;
    for (size_t i = 0; i < N && i < n; ++i) Element(arr[i]);
    EndArray();
  }

 private:
  template <class E>
  void Element(E& e) { Field(nullptr, e); }
};

}  // namespace engine
