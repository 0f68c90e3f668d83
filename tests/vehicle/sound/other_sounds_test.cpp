// The sounds besides the engine on a small vehicle built in code, on the null output: gear
// clunks, reversing whine, flat tyre, nitrous, exhaust pops, wind, crash, tyre one-shots, and the
// switching off and on of the sources they add.
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "engine/physics/Physics.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/effects/NUVEK_Exhaust.h"
#include "vehicle/effects/NUVEK_Exhausts.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

namespace {

// Checks the audio component by setting its inputs by hand, stepping the world and reading the
// volume, pitch and play state of the sources it made. BuildWith assembles the vehicle and
// disables the parts that would otherwise drive those inputs; speed and gear then come from
// DriveScript, nitrous and popping from flags, and crashes and tyre sounds from direct calls. The
// looping sources exist only after a first frame, so tests step once before they look at them.
constexpr float kTol = 1e-4f;

/// Writes the drive-train numbers after the car controller's own frame step.
class DriveScript : public engine::Component {
 public:
  engine::Ref<NUVEK_CarController> controller;
  // Written to the controller again on every frame, so a value set once by a test holds until the
  // test changes it.
  float speed = 0.0f;
  int gear = 0;
  void OnFrame() override {
    if (NUVEK_CarController* c = controller.get()) {
      c->speed = speed;
      c->currentGear = gear;
    }
  }
};

class OtherSounds : public SoundTest {
 protected:
  // Adds the parts while the vehicle is inactive, so that they come alive together, and disables
  // engine, gearbox and nitrous once it is active again. Those must exist for their sounds but
  // must not overwrite what a test sets. Passing false leaves the gearbox out.
  void BuildWith(bool gearbox = true) {
    Build();
    root->SetActive(false);
    if (gearbox) world.CreateObject("Gearbox", root->transform())->AddComponent<NUVEK_Gearbox>();
    engine::GameObject* addons = world.CreateObject("OtherAddons", root->transform());
    addons->AddComponent<NUVEK_OtherAddons>();
    nos = world.CreateObject("NOS", addons->transform())->AddComponent<NUVEK_Nos>();
    world.CreateObject("Exhausts", addons->transform())->AddComponent<NUVEK_Exhausts>();
    exhaust = world.CreateObject("Exhaust", root->transform())->AddComponent<NUVEK_Exhaust>();
    script = root->AddComponent<DriveScript>();
    script->controller = controller;
    root->SetActive(true);
    if (carEngine) carEngine->SetEnabled(false);
    if (auto* g = root->GetComponentInChildren<NUVEK_Gearbox>()) g->SetEnabled(false);
    nos->SetEnabled(false);
  }
  // One-shots of a record alive below the vehicle, by clip name prefix.
  int Alive(const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test. Sources on inactive objects are counted too.
    int n = 0;
    for (auto* s : root->GetComponentsInChildren<engine::AudioSource>(true))
      if (s->gameObject()->name.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  DriveScript* script = nullptr;
  NUVEK_Nos* nos = nullptr;
  NUVEK_Exhaust* exhaust = nullptr;
};

TEST_F(OtherSounds, EachChangeOfGearPlaysOneClunk) {
  BuildWith();
  script->gear = 2;
  world.Frame(0.02f);  // first observed gear 2 against lastGear 0: one clunk
  EXPECT_EQ(Alive("gear_shift"), 1);
  // The count has to fall to 0 here, or the 1 expected after the next shift could be the old clunk
  // still alive.
  world.RunFor(0.5f, 0.02f);  // the one-shot is gone; staying in gear plays nothing
  EXPECT_EQ(Alive("gear_shift"), 0);
  script->gear = 3;
  world.Frame(0.02f);
  EXPECT_EQ(Alive("gear_shift"), 1);
  world.Frame(0.02f);
  EXPECT_EQ(Alive("gear_shift"), 1) << "staying in gear 3 adds none";
  EXPECT_EQ(audio->lastGear, 3);
}

TEST_F(OtherSounds, NoGearboxNoGearOrReversingSound) {
  BuildWith(false);
  // With a gearbox both values would be heard: gear 2 differs from the initial 0, and reversing is
  // already at half volume at a speed of -20. Without one the reversing source is not even made.
  script->gear = 2;
  script->speed = -30.0f;
  world.RunFor(0.1f, 0.02f);
  EXPECT_EQ(Alive("gear_shift"), 0);
  EXPECT_FALSE(audio->reverseSound->audioSource);
}

TEST_F(OtherSounds, ReversingWhineAndWindFollowTheSpeed) {
  BuildWith();
  struct Case {
    float speed, reverseVolume, reversePitch, wind;
  };
  // Wind follows the size of the speed, in either direction, as a share of 200 capped at 1, times
  // 0.02: 100 gives 0.01, and 250 gives the full 0.02. The reversing sound is half way at -20,
  // with volume 0.5 and pitch 0.9 between 0.8 and 1.0, and at its top by -60. Going forward it is
  // silent at the lowest pitch.
  const Case cases[] = {
      {-20.0f, 0.5f, 0.9f, 0.1f * 0.2f * 0.1f},  {-60.0f, 1.0f, 1.0f, 0.3f * 0.1f * 0.2f},
      {30.0f, 0.0f, 0.8f, 0.15f * 0.1f * 0.2f},  {100.0f, 0.0f, 0.8f, 0.5f * 0.1f * 0.2f},
      {-100.0f, 1.0f, 1.0f, 0.5f * 0.1f * 0.2f}, {250.0f, 0.0f, 0.8f, 0.1f * 0.2f},
  };
  world.Frame(0.02f);  // the persistent sources are made, silent
  ASSERT_TRUE(audio->reverseSound->audioSource && audio->windSound->audioSource);
  EXPECT_TRUE(audio->windSound->audioSource->IsPlaying());
  EXPECT_FLOAT_EQ(audio->windSound->audioSource->volume(), 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    script->speed = c.speed;
    // One frame per case, so volume and pitch must follow the speed at once, without easing from
    // the case before.
    world.Frame(0.02f);
    EXPECT_NEAR(audio->reverseSound->audioSource->volume(), c.reverseVolume, kTol);
    EXPECT_NEAR(audio->reverseSound->audioSource->pitch(), c.reversePitch, kTol);
    EXPECT_NEAR(audio->windSound->audioSource->volume(), c.wind, kTol);
  }
}

TEST_F(OtherSounds, NitrousHissesOnlyWhileItBurns) {
  BuildWith();
  world.Frame(0.02f);
  ASSERT_TRUE(audio->nosSound->audioSource);
  EXPECT_TRUE(audio->nosSound->audioSource->IsPlaying());
  EXPECT_FLOAT_EQ(audio->nosSound->audioSource->volume(), 0.0f);
  // The loop keeps running throughout and only its volume is switched, unlike the exhaust pops,
  // whose source is stopped and started.
  nos->nosInUse = true;
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(audio->nosSound->audioSource->volume(), audio->nosSound->maxVolume);
  nos->nosInUse = false;
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(audio->nosSound->audioSource->volume(), 0.0f);
}

TEST_F(OtherSounds, PopsLoopWhileTheFirstExhaustPops) {
  BuildWith();
  world.Frame(0.02f);  // made silent and playing
  ASSERT_TRUE(audio->exhaustFlameSound->audioSource);
  world.Frame(0.02f);  // stopped on the first frame without popping
  EXPECT_FALSE(audio->exhaustFlameSound->audioSource->IsPlaying());
  exhaust->popping = true;  // (the exhaust has no emitter, so it stays inert and keeps the flag)
  world.Frame(0.02f);
  EXPECT_TRUE(audio->exhaustFlameSound->audioSource->IsPlaying());
  EXPECT_FLOAT_EQ(audio->exhaustFlameSound->audioSource->volume(), audio->exhaustFlameSound->maxVolume);
  exhaust->popping = false;
  world.Frame(0.02f);
  EXPECT_FALSE(audio->exhaustFlameSound->audioSource->IsPlaying());
}

TEST_F(OtherSounds, CrashIsAsLoudAsItsImpulseWhereItTouched) {
  BuildWith();
  world.Frame(0.02f);
  struct Case {
    float impulse, volume;
  };
  // The pair fits impulse / 20000 capped at 1: 10000 gives 0.5, while 40000 would give 2 and is
  // held at 1. The impulse points along negative z, so its length must count and not its sign.
  for (const Case c : {Case{10000.0f, 0.5f}, Case{40000.0f, 1.0f}}) {
    engine::Collision hit;
    hit.impulse = {0, 0, -c.impulse};
    hit.contacts.push_back({{1.0f, 0.5f, 2.0f}, {0, 0, -1}, 0.0f});
    audio->OnCollision(hit);
    engine::AudioSource* s = audio->crashSound->audioSource.get();
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->volume(), c.volume, kTol);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE((s->transform()->position() - engine::Vector3{1.0f, 0.5f, 2.0f}).IsZero());
  }
  EXPECT_EQ(Alive("crash"), 2) << "a second crash overlaps the first";
}

TEST_F(OtherSounds, TyreOneShotsUseFixedDistancesAndFullVolume) {
  BuildWith();
  // These settings differ from the values expected below, which shows that the one-shots do not
  // take their volume or near distance from the record.
  audio->wheelDeflateSound->maxVolume = 0.2f;
  audio->wheelInflateSound->minDistance = 1.0f;
  audio->DeflateWheel();
  audio->InflateWheel();
  for (auto* rec : {static_cast<NUVEK_Audio::OneClipSound*>(audio->wheelDeflateSound.get()),
                    static_cast<NUVEK_Audio::OneClipSound*>(audio->wheelInflateSound.get())}) {
    engine::AudioSource* s = rec->audioSource.get();
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    EXPECT_FLOAT_EQ(s->minDistance(), 5.0f);
    EXPECT_FLOAT_EQ(s->maxDistance(), 50.0f);
  }
}

TEST_F(OtherSounds, SwitchingOffSilencesTheAddedSourcesAndOnRestoresThem) {
  BuildWith();
  world.RunFor(0.2f, 0.02f);  // the sources are made and gathered
  engine::AudioSource* wind = audio->windSound->audioSource.get();
  engine::AudioSource* nosHiss = audio->nosSound->audioSource.get();
  ASSERT_TRUE(wind && nosHiss);
  // Compares by identity, because switching off and on works on the very sources listed here.
  auto gathered = [&](engine::AudioSource* s) {
    for (const auto& r : audio->allAudioSources)
      if (r.get() == s) return true;
    return false;
  };
  EXPECT_TRUE(gathered(wind) && gathered(nosHiss) && gathered(audio->reverseSound->audioSource.get()) &&
              gathered(audio->exhaustFlameSound->audioSource.get()));
  nosHiss->gameObject()->SetActive(false);  // already off: stays off
  audio->SetEnabled(false);
  EXPECT_FALSE(wind->gameObject()->activeSelf());
  // Only what switching off had silenced may come back. The wind was active before and returns,
  // while the nitrous object was already inactive and must stay so.
  audio->SetEnabled(true);
  EXPECT_TRUE(wind->gameObject()->activeSelf());
  EXPECT_TRUE(wind->IsPlaying()) << "a looping source made playing resumes by itself";
  EXPECT_FALSE(nosHiss->gameObject()->activeSelf());
}

}  // namespace
