// The engine sound model on a small vehicle built in code, on the null output: the layer maths,
// lazy creation of the sources, start, turbo and blow-off, gathering and the enable/disable
// save and restore, and the layer set taken from the settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "SoundFixture.h"
#include "engine/core/JsonReflect.h"
#include "vehicle/effects/NUVEK_AudioSource.h"

namespace {

using engine::AudioSource;

// The expected values are worked out in float with thirds and other inexact fractions, so they are
// compared within a tolerance and not for equality.
constexpr float kTol = 1e-4f;

// Expected state of one layer of the default set after a frame.
struct LayerCase {
  float rpm, fuel;
  size_t layer;  // 0 low, 1 medium, 2 high, 3 idle
  // Both volumes come from one layer volume split by the throttle: on gets fuel times it, off gets
  // the rest. At fuel 0.25 and a layer volume of 0.3667 that is 0.0917 on and 0.275 off.
  float pitch, onVolume, offVolume;
};

TEST_F(SoundTest, LayersCrossFadeWithEngineSpeedAndThrottle) {
  Build();
  // Pitch runs linearly from 0.85 at standstill to 1.65 at 8000 rpm and is capped there: 4000
  // gives 0.85 + 0.8 * 0.5 = 1.25. Volume rises from minRPM to maxRPM and falls again over a band
  // of the same width above maxRPM. The medium layer (2000 to 6000, peak 0.65) has 0.325 at 4000,
  // 0.65 at 6000, a quarter of that at 9000 and nothing from 10000 on.
  const LayerCase cases[] = {
      // maxEngineRPM 8000, engineRPM 4000, full throttle.
      {4000, 1.0f, 0, 1.25f, 0.55f * (1.0f - 1000.0f / 3000.0f), 0.0f},
      {4000, 1.0f, 1, 1.25f, 0.325f, 0.0f},
      {4000, 1.0f, 2, 1.25f, 0.0f, 0.0f},  // below its band
      {4000, 1.0f, 3, 1.25f, 0.0f, 0.0f},  // idle faded out at 1600 and above
      // Throttle closed: everything moves to the off loops; a quarter throttle shares 1:3.
      {4000, 0.0f, 0, 1.25f, 0.0f, 0.55f * (2.0f / 3.0f)},
      {4000, 0.0f, 1, 1.25f, 0.0f, 0.325f},
      {4000, 0.25f, 0, 1.25f, 0.25f * 0.55f * (2.0f / 3.0f), 0.75f * 0.55f * (2.0f / 3.0f)},
      // At a layer's maxRPM exactly its maxVolume; at maxRPM + band and above silent.
      {6000, 1.0f, 1, 1.45f, 0.65f, 0.0f},
      {10000, 1.0f, 1, 1.65f, 0.0f, 0.0f},
      {12000, 1.0f, 1, 1.65f, 0.0f, 0.0f},
      // Above the maximum engine speed the pitch stays at maxPitch; the high layer fades out.
      {9000, 1.0f, 2, 1.65f, 0.375f, 0.0f},
      {9000, 1.0f, 1, 1.65f, 0.65f * 0.25f, 0.0f},
      // Idle speed: the idle layer at full volume, the low layer fading in.
      {800, 1.0f, 3, 0.93f, 0.75f, 0.0f},
      {800, 1.0f, 0, 0.93f, 0.55f * 800.0f / 3000.0f, 0.0f},
  };
  // All cases run on the same vehicle, with jumps such as 12000 to 9000 to 800 rpm. Each must be
  // right after a single frame, so the expected values leave no room for smoothing or a carry-over
  // from the case before.
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rpm " << c.rpm << ", fuel " << c.fuel << ", layer " << c.layer);
    SetEngine(c.rpm, c.fuel);
    // In the first case this frame also creates the sources, so the layers must be made and driven
    // within the same step.
    world.Frame(0.02f);
    const auto& layer = Layer(c.layer);
    ASSERT_TRUE(layer.audioSourceOn && layer.audioSourceOff);
    EXPECT_NEAR(layer.audioSourceOn->pitch(), c.pitch, kTol);
    EXPECT_NEAR(layer.audioSourceOff->pitch(), c.pitch, kTol) << "the pair shares its pitch";
    EXPECT_NEAR(layer.audioSourceOn->volume(), c.onVolume, kTol);
    EXPECT_NEAR(layer.audioSourceOff->volume(), c.offVolume, kTol);
  }
}

TEST_F(SoundTest, SourcesAppearOnTheFirstFrameThroughTheFactory) {
  Build();
  EXPECT_EQ(soundtest::CountSources(root), 0) << "no sources before the first frame";
  SetEngine(800, 0);
  world.Frame(0.02f);

  // Looked up under the Audio child and not under the root: the container belongs to the object
  // passed to the factory as owner.
  engine::Transform* container = audio->transform()->Find("All Audio Sources");
  ASSERT_NE(container, nullptr) << "made under the sound component's own object";
  const auto& idle = Layer(3);
  AudioSource* on = idle.audioSourceOn.get();
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->gameObject()->name, "engine_idle_on");
  EXPECT_EQ(idle.audioSourceOff->gameObject()->name, "engine_idle_off");
  EXPECT_EQ(on->transform()->parent(), container);
  EXPECT_EQ(on->transform()->localPosition(), engine::Vector3(0, 0, 1.5f));
  EXPECT_TRUE(on->loop());
  EXPECT_TRUE(on->IsPlaying());
  // The loop is playing although play-on-awake is off, so it was started by the component's own
  // frame step and not by the factory. After a reactivation it therefore needs another frame to
  // sound again.
  EXPECT_FALSE(on->playOnAwake());
  EXPECT_FLOAT_EQ(on->minDistance(), 10.0f);
  EXPECT_FLOAT_EQ(on->maxDistance(), 200.0f);
  EXPECT_FLOAT_EQ(on->spatialBlend(), 1.0f);

  AudioSource* start = audio->engineStart->audioSource.get();
  AudioSource* turbo = audio->turboSound->audioSource.get();
  AudioSource* blow = audio->blowSound->audioSource.get();
  // Checked together before use, since the lines below dereference all three pointers.
  ASSERT_TRUE(start && turbo && blow);
  EXPECT_FALSE(start->IsPlaying()) << "the starter waits for a start";
  EXPECT_FLOAT_EQ(start->volume(), 1.0f);
  EXPECT_FALSE(start->loop());
  EXPECT_TRUE(turbo->IsPlaying());
  EXPECT_TRUE(turbo->loop());
  EXPECT_FLOAT_EQ(turbo->volume(), 0.0f);
  EXPECT_FALSE(blow->IsPlaying());
  EXPECT_FLOAT_EQ(blow->volume(), 0.2f);
  EXPECT_EQ(blow->transform()->localPosition(), engine::Vector3(0, 0, -1.5f));
  EXPECT_EQ(soundtest::CountSources(root), 12) << "8 layer loops, start, turbo, blow-off, wind";

  world.Frame(0.02f);
  EXPECT_EQ(soundtest::CountSources(root), 12) << "made once";
  // Stopped by hand to stand in for a loop that fell silent; the next frame has to notice it and
  // play it again.
  on->Stop();
  world.Frame(0.02f);
  EXPECT_TRUE(on->IsPlaying()) << "a layer that stopped is started again";
}

TEST_F(SoundTest, ALayerWithOneClipPlaysSilentAndIsNeverDriven) {
  Build();
  // Must be cleared before the first frame, because that is when the sources are created from the
  // clips.
  Layer(0).audioClipOff = nullptr;
  SetEngine(2500, 1);
  // Creation takes one frame; the further ones would show any later driving. A driven low layer at
  // 2500 rpm and full throttle would have pitch 1.1 and volume about 0.46, not the untouched 1 and
  // 0 expected below.
  for (int i = 0; i < 3; ++i) world.Frame(0.02f);
  ASSERT_TRUE(Layer(0).audioSourceOn);
  EXPECT_FALSE(Layer(0).audioSourceOff);
  EXPECT_TRUE(Layer(0).audioSourceOn->IsPlaying());
  EXPECT_FLOAT_EQ(Layer(0).audioSourceOn->volume(), 0.0f);
  EXPECT_FLOAT_EQ(Layer(0).audioSourceOn->pitch(), 1.0f);
}

TEST_F(SoundTest, WithoutAnEngineComponentNoEngineSoundExists) {
  Build(false);
  // Written to the controller directly, because SetEngine would go through the null carEngine. A
  // speed on the controller alone must not bring the engine sounds into being.
  controller->engineRPM = 3000;
  world.RunFor(0.2f, 0.02f);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(Layer(i).audioSourceOn);
    EXPECT_FALSE(Layer(i).audioSourceOff);
  }
  EXPECT_FALSE(audio->engineStart->audioSource);
  EXPECT_FALSE(audio->turboSound->audioSource);
  EXPECT_FALSE(audio->blowSound->audioSource);
}

TEST_F(SoundTest, StarterPlaysWhileTheEngineIsStarting) {
  Build();
  // The starter's source has to exist before the flag is raised, so that the test sees it go from
  // stopped to playing.
  world.Frame(0.02f);
  AudioSource* start = audio->engineStart->audioSource.get();
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->IsPlaying());
  carEngine->engineStarting = true;
  world.Frame(0.02f);
  EXPECT_TRUE(start->IsPlaying());
  carEngine->engineStarting = false;
  // With the flag down again the clip must play on to its end, as the component only ever starts
  // it.
  world.Frame(0.02f);
  EXPECT_TRUE(start->IsPlaying()) << "nothing stops it early";
}

TEST_F(SoundTest, TurboFollowsBoostAndBlowOffFiresOnlyWhenIdle) {
  Build();
  carEngine->maxTurboChargePsi = 12.0f;
  carEngine->turboChargePsi = 6.0f;
  // Left set for the whole test, so each later frame asks for a blow-off again. That is what makes
  // the check against restarting meaningful.
  carEngine->turboBlowOut = true;
  world.Frame(0.02f);
  AudioSource* turbo = audio->turboSound->audioSource.get();
  AudioSource* blow = audio->blowSound->audioSource.get();
  ASSERT_TRUE(turbo && blow);
  EXPECT_FLOAT_EQ(turbo->volume(), 0.0f) << "made silent; driven from the next frame";
  EXPECT_FALSE(blow->IsPlaying()) << "made stopped; can first fire on a later frame";

  // Second frame: the turbo is driven for the first time, at 6 / 12 = 0.5 of its full volume, and
  // the blow-off may fire.
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(turbo->volume(), 0.5f) << "half the boost, half of maxVolume";
  ASSERT_TRUE(blow->IsPlaying());
  EXPECT_FLOAT_EQ(blow->volume(), 0.2f);

  // The output plays in real time: wait (on a loaded machine, longer) until some of it has played.
  float playedFor = 0.0f;
  // Waits in steps of 10 ms for at most 300 rounds, about 3 s, so a stalled output ends in a
  // failed check and not in a hang.
  for (int i = 0; i < 300 && (playedFor = blow->time()) <= 0.03f; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(playedFor, 0.03f);
  world.Frame(0.02f);
  // A restart would put the playback position back to 0, below the more than 0.03 s already
  // measured.
  EXPECT_GE(blow->time(), playedFor) << "a blow-out while it plays is ignored, not restarted";

  // Boost above the maximum: 20 / 12 is about 1.67, and the volume must be held at 1.
  carEngine->turboChargePsi = 20.0f;
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(turbo->volume(), 1.0f);
}

TEST_F(SoundTest, DisablingSavesAndSilencesTheGatheredSourcesAndEnablingRestoresThem) {
  Build();
  world.Frame(0.02f);
  AudioSource* turbo = audio->turboSound->audioSource.get();
  ASSERT_NE(turbo, nullptr);
  // Makes one source differ from the rest. Restoring must bring back the state each source had, so
  // this one has to stay off while the other eleven come on again.
  turbo->gameObject()->SetActive(false);  // already off before the component goes off
  EXPECT_TRUE(audio->allAudioSources.empty()) << "gathered 0.1 s after start";
  // Takes the time from 0.02 s to about 0.14 s, past the gathering at 0.1 s.
  world.RunFor(0.12f, 0.02f);
  ASSERT_EQ(audio->allAudioSources.size(), 12u) << "inactive ones included";

  audio->SetEnabled(false);
  // The saved flags run parallel to allAudioSources: entry i holds whether source i was active at
  // the moment of disabling. The loop below relies on that shared index.
  ASSERT_EQ(audio->audioStatesBeforeDisabling.size(), 12u);
  for (size_t i = 0; i < audio->allAudioSources.size(); ++i) {
    AudioSource* s = audio->allAudioSources[i].get();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(audio->audioStatesBeforeDisabling[i], s != turbo);
  }

  audio->SetEnabled(true);
  for (const auto& s : audio->allAudioSources) EXPECT_EQ(s->gameObject()->activeSelf(), s.get() != turbo);
  // Enabling only reactivates the objects. The layer loops do not play on awake, so they are heard
  // again only after a frame step has started them.
  world.Frame(0.02f);
  EXPECT_TRUE(Layer(1).audioSourceOn->IsPlaying()) << "the engine step restarts the layers";

  // The same when the whole vehicle is switched off and on (the garage does that).
  root->SetActive(false);
  // Still 12 and not 24: a second disabling must not add its flags to those of the first, or the
  // indices would no longer match the sources.
  EXPECT_EQ(audio->audioStatesBeforeDisabling.size(), 12u);
  root->SetActive(true);
  for (const auto& s : audio->allAudioSources) EXPECT_EQ(s->gameObject()->activeSelf(), s.get() != turbo);
  EXPECT_TRUE(Layer(1).audioSourceOn->gameObject()->activeInHierarchy());
}

TEST_F(SoundTest, DisablingBeforeTheGatheringSavesNothing) {
  Build();
  world.Frame(0.02f);
  // Switched off at 0.02 s, while the list of gathered sources is still empty, so there is no
  // state to save.
  audio->SetEnabled(false);
  EXPECT_TRUE(audio->audioStatesBeforeDisabling.empty());
  EXPECT_TRUE(Layer(0).audioSourceOn->gameObject()->activeSelf()) << "nothing gathered, nothing switched off";
  world.RunFor(0.12f, 0.02f);
  EXPECT_EQ(audio->allAudioSources.size(), 12u) << "the routine lives with the object, not the flag";
  // Switched off by hand so that a re-enable which simply turned on all gathered sources would be
  // caught.
  Layer(0).audioSourceOn->gameObject()->SetActive(false);
  // At this point 12 sources are gathered but no flags are saved. Enabling must cope with the
  // lists differing in length and leave the sources as they are.
  audio->SetEnabled(true);
  EXPECT_FALSE(Layer(0).audioSourceOn->gameObject()->activeSelf()) << "the re-enable changes nothing";
}

TEST_F(SoundTest, DisableEngineSoundsSilencesTheLayersForGood) {
  Build();
  SetEngine(3000, 1);
  carEngine->turboChargePsi = 12.0f;
  world.Frame(0.02f);
  // Taken before the call because DisableEngineSounds empties engineSounds; without it the
  // destroyed source could no longer be reached through its layer.
  engine::Ref<AudioSource> layerOn = Layer(0).audioSourceOn;
  ASSERT_TRUE(layerOn);
  audio->DisableEngineSounds();
  EXPECT_TRUE(audio->engineSounds.empty());
  // Several frames pass, enough for the destruction to take effect and for a repeated creation of
  // layers to show. Of the 12 sources the 8 layer loops go, which leaves 4.
  world.RunFor(0.1f, 0.02f);
  EXPECT_FALSE(layerOn) << "the layer objects are destroyed";
  EXPECT_EQ(soundtest::CountSources(root), 4) << "start, turbo, blow-off and wind remain, no layer is made again";
  EXPECT_FLOAT_EQ(audio->turboSound->audioSource->volume(), 1.0f) << "the turbo goes on";
  carEngine->engineStarting = true;
  world.Frame(0.02f);
  EXPECT_TRUE(audio->engineStart->audioSource->IsPlaying());
}

TEST_F(SoundTest, ResetToDefaultsTakesTheLayerSetAndTheSettingsClips) {
  Build();
  // Build has already applied the defaults once, so these three changes mark the state before a
  // second reset: the mixer name and the gear must survive it, and the missing flat-tyre record
  // must be made anew.
  audio->audioMixer = "Vehicles";
  audio->lastGear = 3;
  audio->wheelFlatSound.reset();
  audio->ResetToDefaults();
  struct Row {
    float minRPM, maxRPM, maxVolume;
    const char *on, *off;
  };
  // The order of the rows is the slot order that Layer(i) and the cross-fade cases depend on.
  // Neighbouring ranges overlap in effect: between 2000 and 3000 rpm the low layer is still rising
  // while the medium one already fades in.
  const Row rows[] = {{0, 3000, 0.55f, "engine_low_on", "engine_low_off"},
                      {2000, 6000, 0.65f, "engine_medium_on", "engine_medium_off"},
                      {6000, 8000, 0.75f, "engine_high_on", "engine_high_off"},
                      {0, 800, 0.75f, "engine_idle_on", "engine_idle_off"}};
  // Four after two resets shows that the layers are replaced and not appended.
  ASSERT_EQ(audio->engineSounds.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& l = Layer(i);
    EXPECT_FLOAT_EQ(l.minRPM, rows[i].minRPM);
    EXPECT_FLOAT_EQ(l.maxRPM, rows[i].maxRPM);
    EXPECT_FLOAT_EQ(l.maxVolume, rows[i].maxVolume);
    EXPECT_FLOAT_EQ(l.minVolume, 0.0f);
    EXPECT_FLOAT_EQ(l.minPitch, 0.85f);
    EXPECT_FLOAT_EQ(l.maxPitch, 1.65f);
    EXPECT_FLOAT_EQ(l.minDistance, 10.0f);
    EXPECT_FLOAT_EQ(l.maxDistance, 200.0f);
    ASSERT_TRUE(l.audioClipOn && l.audioClipOff);
    EXPECT_EQ(l.audioClipOn->Name(), rows[i].on);
    EXPECT_EQ(l.audioClipOff->Name(), rows[i].off);
  }
  ASSERT_TRUE(audio->wheelFlatSound) << "the reset makes the flat-tyre record too";
  ASSERT_TRUE(audio->wheelFlatSound->audioClips);
  EXPECT_EQ(audio->wheelFlatSound->audioClips->Name(), "tyre_flat");
  ASSERT_EQ(audio->blowSound->audioClips.size(), 1u);
  EXPECT_FALSE(audio->gearboxSound->audioClips.empty());
  EXPECT_FLOAT_EQ(audio->windSound->maxVolume, 0.1f);
  EXPECT_FLOAT_EQ(audio->reverseSound->minPitch, 0.8f);
  EXPECT_EQ(audio->audioMixer, "Vehicles") << "left as it was";
  EXPECT_EQ(audio->lastGear, 3);
}

TEST_F(SoundTest, LayersFromDataAndCopiesOfThem) {
  const char* text = R"({
    "audioMixer": "Vehicles",
    "engineSounds": [
      {"audioClipOn": "clips/engine_idle_on", "audioClipOff": "clips/engine_idle_off",
       "minRPM": 0, "maxRPM": 900, "maxVolume": 0.5, "localPosition": {"x": 0, "y": 0.5, "z": 1.8}},
      null
    ],
    "wheelFlatSound": {"audioClips": "clips/tyre_flat", "maxVolume": 0.4}
  })";
  auto t = engine::Template::Create("DataCar");
  // Set here as well because this vehicle does not go through Build, which otherwise turns the
  // handling preset off.
  t->root->AddComponent<NUVEK_CarController>()->ineffectiveBehavior = true;
  t->AddObject("Engine")->AddComponent<NUVEK_Engine>();
  auto* data = t->AddObject("Audio")->AddComponent<NUVEK_Audio>();
  engine::JsonContext ctx;
  ctx.file = "DataCar.json";
  const engine::Json doc = engine::Json::parse(text);
  engine::JsonReader reader(doc, ctx, "");
  // Reads the document into the existing component. Errors are counted in ctx and do not stop the
  // test by themselves, hence the check that follows.
  data->Reflect(reader);
  ASSERT_EQ(ctx.errors, 0);
  ASSERT_EQ(data->engineSounds.size(), 2u);
  ASSERT_TRUE(data->engineSounds[0]);
  EXPECT_FALSE(data->engineSounds[1]) << "a null slot stays empty";
  EXPECT_EQ(data->engineSounds[0]->audioClipOn->Name(), "engine_idle_on");
  EXPECT_FLOAT_EQ(data->engineSounds[0]->maxRPM, 900.0f);
  // A layer read from data starts from the bare record, whose minPitch is 0.1, and not from the
  // default layer set, which uses 0.85.
  EXPECT_FLOAT_EQ(data->engineSounds[0]->minPitch, 0.1f) << "unset fields keep the record's defaults";
  ASSERT_TRUE(data->wheelFlatSound);
  EXPECT_FLOAT_EQ(data->wheelFlatSound->maxVolume, 0.4f);
  // blowSound does not occur in the document, so its record must come through the reading
  // unchanged.
  EXPECT_FLOAT_EQ(data->blowSound->maxVolume, 0.2f);

  auto* copy = world.Instantiate(t->root.get(), engine::Vector3::zero(), engine::Quaternion::identity())
                   ->transform()
                   ->Find("Audio")
                   ->gameObject()
                   ->GetComponent<NUVEK_Audio>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->audioMixer, "Vehicles");
  ASSERT_EQ(copy->engineSounds.size(), 2u);
  // Compares the clip pointers: the copied layer refers to the same clip object as the template
  // and does not load one of its own.
  EXPECT_EQ(copy->engineSounds[0]->audioClipOn, data->engineSounds[0]->audioClipOn);
  EXPECT_EQ(copy->engineSounds[0]->localPosition, engine::Vector3(0, 0.5f, 1.8f));
  // The copy makes its sources on its first frame, from its own layer data. This also shows that
  // the empty second slot does not upset the frame step.
  world.Frame(0.02f);
  ASSERT_TRUE(copy->engineSounds[0]->audioSourceOn);
  EXPECT_EQ(copy->engineSounds[0]->audioSourceOn->outputAudioMixerGroup(), "Vehicles");
  // Copying may keep the slot null or turn it into an empty record; both are accepted as long as
  // no source is created for it.
  const auto& second = copy->engineSounds[1];
  EXPECT_TRUE(!second || (!second->audioSourceOn && !second->audioSourceOff)) << "an empty slot plays nothing";
}

}  // namespace
