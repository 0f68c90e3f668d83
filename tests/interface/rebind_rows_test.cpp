// The control-rebinding rows: press a row, press a key, the binding changes, is stored under
// "rebinds" and comes back after a restart; the reset button restores the defaults.
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionCollection.h"
#include "engine/input/InputDeviceState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "interface/NUVEK_UI_RebindInput.h"
#include "vehicle/inputs/NUVEK_InputActions.h"
#include "vehicle/inputs/NUVEK_RebindSaveLoad.h"

using namespace engine;

// Drives the rebinding rows with simulated key presses and checks what their labels read
// afterwards. Row builds a row for one binding of the shared input actions, and Press feeds a key
// through the input devices while a row waits. The action collection, the preferences and the
// save/load state are global, so they are reset around each test; otherwise a key bound in one
// test would carry over into the next.
class RebindRows : public ::testing::Test {
 protected:
  World world;
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearCaptured();
    Input::Reset();
    Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
    PlayerPrefs::DeleteAll();
    NUVEK_InputActions::ResetInstance();
    NUVEK_RebindSaveLoad::ResetState();
  }
  void TearDown() override {
    Input::Reset();
    NUVEK_InputActions::ResetInstance();
    Assets::Clear();
    Assets::SetRoots({});
    PlayerPrefs::DeleteAll();
    Log::SetEcho(true);
  }
  // Looks the binding up by path or by name, since a composite such as "AD" is found by its name.
  // With several matches the last one wins, and with none the row gets an empty id. The action
  // itself must exist, because its pointer is used unchecked.
  NUVEK_UI_RebindInput* Row(const std::string& action, const std::string& path) {
    InputAction* a = NUVEK_InputActions::Instance()->inputActions.FindAction(action);
    std::string id;
    for (const InputBinding& b : a->bindings)
      if (b.path == path || b.name == path) id = b.id;
    GameObject* go = world.CreateObject(action);
    auto* label = world.CreateObject("Binding", go->transform())->AddComponent<ui::Text>();
    auto* row = go->AddComponentWith<NUVEK_UI_RebindInput>([&](NUVEK_UI_RebindInput& r) {
      r.m_Action = action;
      r.m_BindingId = id;
      r.m_BindingText = Ref<ui::Text>(label);
    });
    return row;
  }
  // Two frames, key down and then key up, so the key is released again before the next press. The
  // device state has to change between BeginFrame and Update.
  static void Press(Key k) {
    for (bool down : {true, false}) {
      Input::BeginFrame();
      Input::Devices().SetKey(k, down);
      Input::Update(1.0f / 60.0f);
    }
  }
  static std::string Shown(NUVEK_UI_RebindInput* row) { return row->m_BindingText->text; }
};

TEST_F(RebindRows, APressedKeyBecomesTheBindingIsStoredAndComesBackAfterARestart) {
  ASSERT_NE(NUVEK_InputActions::Instance(), nullptr);
  NUVEK_UI_RebindInput* lights = Row("Vehicle/LowBeamLights", "<Keyboard>/l");
  NUVEK_UI_RebindInput* steer = Row("Vehicle/Steering", "AD");
  EXPECT_EQ(Shown(lights), "L");
  lights->StartInteractiveRebind();
  EXPECT_EQ(Shown(lights), "<Waiting...>");
  Press(Key::J);
  EXPECT_EQ(Shown(lights), "J");
  EXPECT_FALSE(lights->m_RebindOperation);
  // A composite takes its parts one after the other.
  steer->StartInteractiveRebind();
  Press(Key::F);
  Press(Key::G);
  EXPECT_EQ(Shown(steer), "F/G");
  // Escape cancels a wait and leaves the binding.
  lights->StartInteractiveRebind();
  Press(Key::Escape);
  EXPECT_EQ(Shown(lights), "J");

  NUVEK_RebindSaveLoad::Save();
  EXPECT_NE(PlayerPrefs::GetString("rebinds").find("<Keyboard>/j"), std::string::npos);
  // A restart: the collection is read afresh, then the stored bindings are applied.
  NUVEK_InputActions::ResetInstance();
  Assets::Clear();
  NUVEK_RebindSaveLoad::Load();
  lights->UpdateBindingDisplay();
  EXPECT_EQ(Shown(lights), "J");

  // The reset button, with a missing row in its list.
  GameObject* go = world.CreateObject("Reset");
  auto* reset = go->AddComponent<NUVEK_UI_RebindInputReset>();
  // The empty reference sits between the two real rows, so the steering check below also proves
  // that the reset carries on past it.
  reset->rebindInputs = {Ref<NUVEK_UI_RebindInput>(lights), Ref<NUVEK_UI_RebindInput>(), Ref<NUVEK_UI_RebindInput>(steer)};
  reset->OnClick();
  EXPECT_EQ(Shown(lights), "L");
  EXPECT_EQ(Shown(steer), "A/D");
}

TEST_F(RebindRows, AnUnknownBindingIsLoggedAndChangesNothing) {
  NUVEK_UI_RebindInput* row = Row("Vehicle/Throttle", "<Keyboard>/w");
  // Overwrites the valid id that Row found, so the action still resolves and just the binding
  // lookup fails.
  row->m_BindingId = "no-such-id";
  row->StartInteractiveRebind();
  EXPECT_FALSE(row->m_RebindOperation);
  bool logged = false;
  for (const LogEntry& e : Log::Captured())
    logged = logged || e.text == "Cannot find binding with ID 'no-such-id' on 'Vehicle/Throttle'";
  EXPECT_TRUE(logged);
}
