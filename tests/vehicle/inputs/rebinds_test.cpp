// The player's changed bindings in the preference store under "rebinds": saved, loaded, and what
// happens with an empty, absent or unreadable stored text.
#include <string>

#include "InputsFixture.h"
#include "engine/input/InputActionCollection.h"

namespace {

using engine::InputAction;
using engine::Log;
using engine::LogLevel;
using engine::PlayerPrefs;

class Rebinds : public InputsTest {
 protected:
  void SetUp() override {
    asset = NUVEK_InputActions::Instance();
    ASSERT_NE(asset, nullptr);
    actions = &asset->inputActions;
    // The actions are found by map and action index, not by name. Reordering the collection would
    // make these pointers refer to other actions, and the default paths expected below would no
    // longer fit.
    throttle = actions->GetAction(0, 0);
    lowBeams = actions->GetAction(0, 5);
    ASSERT_NE(throttle, nullptr);
    ASSERT_NE(lowBeams, nullptr);
  }
  /// The effective path of the action's first binding.
  static std::string Path(const InputAction* a) { return a->bindings[0].effectivePath(); }
  // This returns text only. A number stored under the key cannot be read this way, so a test that
  // needs to know whether it is still there asks HasKey.
  static std::string Stored() { return PlayerPrefs::GetString(NUVEK_RebindSaveLoad::kKey); }

  NUVEK_InputActions* asset = nullptr;
  engine::InputActionCollection* actions = nullptr;
  InputAction* throttle = nullptr;
  InputAction* lowBeams = nullptr;
};

TEST_F(Rebinds, SavedOverridesComeBackAndReplaceThoseOfThisRun) {
  // Index 0 is the first binding, the same one that Path reads.
  ASSERT_TRUE(throttle->ApplyBindingOverride(0, "<Keyboard>/g"));
  NUVEK_RebindSaveLoad::Save();
  EXPECT_NE(Stored().find("<Keyboard>/g"), std::string::npos) << Stored();

  // This run the player rebinds something else; loading brings back exactly the stored set.
  throttle->RemoveAllBindingOverrides();
  // Now the run and the store differ on both actions: g on the throttle exists only in the store,
  // and h on the low beams only in this run. Load has to change both.
  ASSERT_TRUE(lowBeams->ApplyBindingOverride(0, "<Keyboard>/h"));
  NUVEK_RebindSaveLoad::Load();
  EXPECT_EQ(Path(throttle), "<Keyboard>/g");
  EXPECT_EQ(Path(lowBeams), "<Keyboard>/l") << "an override of this run is removed first";
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);

  // The loaded binding drives the vehicle's throttle through the manager.
  NUVEK_InputManager* m = Manager();
  Frames(1);  // the manager takes and enables the collection
  // Pressing G reaches the throttle only if the manager reads the same collection instance that
  // Load changed.
  Frame([](engine::InputDeviceState& d) { d.SetKey(engine::Key::G, true); });
  EXPECT_FLOAT_EQ(m->GetInputs()->throttleInput, 1.0f);
}

TEST_F(Rebinds, EmptyOrAbsentStoredTextLeavesTheBindings) {
  const struct {
    const char* name;
    void (*store)();
  } cases[] = {
      {"absent", [] { PlayerPrefs::DeleteKey(NUVEK_RebindSaveLoad::kKey); }},
      {"empty", [] { PlayerPrefs::SetString(NUVEK_RebindSaveLoad::kKey, ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actions->RemoveAllBindingOverrides();
    // The override on h is the marker. A real stored text makes Load remove the overrides of this
    // run first, so h surviving shows that Load stops before that step when there is nothing to
    // apply.
    ASSERT_TRUE(lowBeams->ApplyBindingOverride(0, "<Keyboard>/h"));
    c.store();
    NUVEK_RebindSaveLoad::Load();
    EXPECT_EQ(Path(lowBeams), "<Keyboard>/h");
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  }
}

TEST_F(Rebinds, UnreadableTextKeepsDefaultsAndStaysStoredUntilABindingChanges) {
  using namespace std::string_literals;
  // The s suffix keeps the first text whole beyond its NUL byte; a plain literal would end there
  // and leave a valid, empty list. The next two break the syntax or the type of the list, and the
  // last three are well formed but name an action, a binding id or a control that doesn't exist.
  const std::string bad[] = {
      "{\"bindings\":[]}\0{\"junk\""s,
      "{\"bindings\": [",
      "{\"bindings\": 5}",
      R"({"bindings":[{"action":"Vehicle/Teleport","id":"x","path":"<Keyboard>/g","interactions":"","processors":""}]})",
      R"({"bindings":[{"action":"Vehicle/Throttle","id":"no-such-id","path":"<Keyboard>/g","interactions":"","processors":""}]})",
      R"({"bindings":[{"action":"Vehicle/Throttle","id":"566bf9d7-c55a-45f8-91a6-e55e9b9b1325","path":"<Keyboard>/nope","interactions":"","processors":""}]})",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    Log::ClearCaptured();
    // Each text needs a fresh start: the round before ended with a changed binding, a stored
    // override and an error in the captured log.
    NUVEK_RebindSaveLoad::ResetState();
    actions->RemoveAllBindingOverrides();
    // Load must drop this override even though the text fails, so that the defaults are in force
    // and not a leftover of this run.
    ASSERT_TRUE(lowBeams->ApplyBindingOverride(0, "<Keyboard>/h"));
    PlayerPrefs::SetString(NUVEK_RebindSaveLoad::kKey, text);

    NUVEK_RebindSaveLoad::Load();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"rebinds\""));
    EXPECT_FALSE(actions->HasBindingOverrides()) << "the default bindings are in force";
    EXPECT_TRUE(NUVEK_RebindSaveLoad::KeepingUnreadableText());

    // No overrides are set at this point, so an ordinary save would replace the player's text with
    // an empty set.
    NUVEK_RebindSaveLoad::Save();  // e.g. the scene manager going away
    EXPECT_EQ(Stored(), text) << "not overwritten while nothing changed";

    // A changed binding ends the protection: the next Save writes the current overrides over the
    // unreadable text and clears the flag.
    ASSERT_TRUE(throttle->ApplyBindingOverride(0, "<Keyboard>/g"));
    NUVEK_RebindSaveLoad::Save();
    EXPECT_NE(Stored().find("<Keyboard>/g"), std::string::npos) << "the player's new choice is stored";
    EXPECT_FALSE(NUVEK_RebindSaveLoad::KeepingUnreadableText());
  }
}

// A "rebinds" value of another type (an edited or foreign store) is no text to apply: it is
// reported and kept like an unreadable text until the player changes a binding.
TEST_F(Rebinds, StoredValueOfAnotherTypeIsReportedAndKept) {
  // The first round stores an integer and the second a float, as both are types that Load can't
  // take as text.
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    Log::ClearCaptured();
    NUVEK_RebindSaveLoad::ResetState();
    actions->RemoveAllBindingOverrides();
    if (kind == 0) PlayerPrefs::SetInt(NUVEK_RebindSaveLoad::kKey, 7);
    else PlayerPrefs::SetFloat(NUVEK_RebindSaveLoad::kKey, 0.5f);
    NUVEK_RebindSaveLoad::Load();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"rebinds\""));
    EXPECT_TRUE(NUVEK_RebindSaveLoad::KeepingUnreadableText());
    NUVEK_RebindSaveLoad::Save();
    EXPECT_EQ(Stored(), "") << "still not a text: not overwritten";
    // Stored() cannot show the number, so the key's presence is checked as well.
    EXPECT_TRUE(PlayerPrefs::HasKey(NUVEK_RebindSaveLoad::kKey));
    ASSERT_TRUE(throttle->ApplyBindingOverride(0, "<Keyboard>/g"));
    NUVEK_RebindSaveLoad::Save();
    EXPECT_NE(Stored().find("<Keyboard>/g"), std::string::npos);
  }
}

TEST_F(Rebinds, NothingHappensWithoutTheActionCollection) {
  engine::Assets::Clear();
  engine::Assets::SetRoots({});
  NUVEK_InputActions::ResetInstance();
  // This broken text would raise the flag if Load got as far as reading it. Without the collection
  // Load and Save both leave early, so the flag stays down and the text stays as it was.
  PlayerPrefs::SetString(NUVEK_RebindSaveLoad::kKey, "{\"bindings\": [");
  NUVEK_RebindSaveLoad::Load();
  NUVEK_RebindSaveLoad::Save();
  EXPECT_EQ(Stored(), "{\"bindings\": [");
  EXPECT_FALSE(NUVEK_RebindSaveLoad::KeepingUnreadableText());
}

}  // namespace
