#pragma once
// JSON through the field lists: a reader that fills fields from a JSON value and a writer that
// produces the engine's JSON text for records (compact, fields in declaration order).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Reflect.h"

namespace engine {

using Json = nlohmann::ordered_json;

/// Where a reader is, for messages: "scenes/Test Track.json: /objects/2/components/0/maxRPM".
struct JsonContext {
  std::string file;
  /// Resolves "@path" references; null means such references are an error.
  std::function<GameObject*(const std::string& path)> resolvePath;
  /// References are resolved after the whole file is built (they may point forward).
  struct Fixup {
    std::unique_ptr<RefSlot> slot;
    std::string path;
    std::string where;
  };
  std::vector<Fixup>* fixups = nullptr;
  int errors = 0;
  /// Errors go to the log as they are found; off, the caller reports them (firstError) itself.
  bool logErrors = true;
  std::string firstError;  ///< "path: what" of the first error
  /// Warn about keys that no field reads.
  bool warnUnknownFields = true;

  void Error(const std::string& where, const std::string& what);
  void Warning(const std::string& where, const std::string& what);
};

class JsonReader final : public Reflector {
 public:
  JsonReader(const Json& value, JsonContext& context, std::string path);

  void Field(const char* name, bool& v) override;
  void Field(const char* name, int& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, double& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, Vector2& v) override;
  void Field(const char* name, Vector3& v) override;
  void Field(const char* name, Vector4& v) override;
  void Field(const char* name, Quaternion& v) override;
  void Field(const char* name, Color& v) override;
  void Field(const char* name, Curve& v) override;
  void EnumField(const char* name, int& v, const EnumInfo& info) override;
  void RefField(const char* name, RefSlot& slot) override;
  void AssetField(const char* name, AssetSlot& slot) override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool BeginArray(const char* name, size_t& count) override;
  void EndArray() override;
  bool IsReading() const override { return true; }
  void OutOfRange(const char* name, double value, Range range) override;
  using Reflector::Field;

  /// Keys of the top object that no field asked for (after the reflect pass).
  void ReportUnknownKeys(const std::vector<std::string>& alsoKnown = {});

 private:
  struct Frame {
    const Json* node;
    std::string path;
    size_t nextIndex = 0;  // arrays: next element
    std::vector<std::string> seen;
  };
  const Json* Next(const char* name, std::string& where);
  Frame& top() { return stack_.back(); }

  JsonContext& ctx_;
  std::vector<Frame> stack_;
};

class JsonWriter final : public Reflector {
 public:
  JsonWriter();

  void Field(const char* name, bool& v) override;
  void Field(const char* name, int& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, double& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, Vector2& v) override;
  void Field(const char* name, Vector3& v) override;
  void Field(const char* name, Vector4& v) override;
  void Field(const char* name, Quaternion& v) override;
  void Field(const char* name, Color& v) override;
  void Field(const char* name, Curve& v) override;
  void EnumField(const char* name, int& v, const EnumInfo& info) override;
  void RefField(const char* name, RefSlot& slot) override;
  void AssetField(const char* name, AssetSlot& slot) override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool BeginArray(const char* name, size_t& count) override;
  void EndArray() override;
  bool IsReading() const override { return false; }
  using Reflector::Field;

  Json& result() { return root_; }
  /// Enums as their names instead of numbers (inspector dumps).
  bool enumNames = false;

 private:
  void Put(const char* name, Json value);
  Json root_;
  std::vector<Json*> stack_;
};

/// The engine's JSON text of a record: compact, public fields as keys in declaration order.
template <class R>
std::string ToJson(R& record) {
  JsonWriter w;
  record.Reflect(w);
  return w.result().dump();
}

/// Deepest nesting of arrays and objects a JSON text may have; our files need far less.
inline constexpr int kMaxJsonDepth = 64;

/// Parses JSON text; false with `error` ("invalid JSON at line L, column C: ...") when the text is
/// not JSON, holds a value the library refuses (1e999), or nests deeper than kMaxJsonDepth.
/// Never throws.
bool ParseJsonText(const std::string& text, Json& out, std::string& error);

/// Fills `record` from JSON text. Fields missing from the text keep their values. False (and the
/// record untouched) when the text does not parse or is not an object; `error` says why. With
/// `logFieldErrors` off a field of the wrong type is not logged; `error` then names its path.
template <class R>
bool FromJsonOverwrite(const std::string& text, R& record, std::string* error = nullptr, const std::string& where = "record",
                       bool logFieldErrors = true) {
  Json doc;
  std::string parseError;
  if (!ParseJsonText(text, doc, parseError) || !doc.is_object()) {
    if (error) *error = parseError.empty() ? "the text is not a JSON object" : parseError;
    return false;
  }
  R copy = record;
  JsonContext ctx;
  ctx.file = where;
  ctx.warnUnknownFields = false;
  ctx.logErrors = logFieldErrors;
  JsonReader reader(doc, ctx, "");
  copy.Reflect(reader);
  if (ctx.errors > 0) {
    if (error) *error = logFieldErrors ? "a field has the wrong type" : "a field has the wrong type (" + ctx.firstError + ")";
    return false;
  }
  record = std::move(copy);
  return true;
}

/// The whole text of a file; on failure logs "file: the file cannot be opened." and returns false.
bool ReadTextFile(const std::string& path, std::string& out, const std::string& displayName);

/// Parses JSON text from a file (ParseJsonText); on failure logs "file: <why>" and returns false.
bool ReadJsonFile(const std::string& path, Json& out, const std::string& displayName);

}  // namespace engine
