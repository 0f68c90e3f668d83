// Scenes: the build list, loading by name or index (at once or at the next frame), unloading.
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {

int World::CreateScene(const std::string& name) {
  const int handle = nextSceneHandle_++;
  scenes_.push_back(SceneInfo{handle, name, -1, {}});
  // The last match wins. With a build list of A, B, A, a scene named A gets index 2. A name that
  // is not listed keeps -1.
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) scenes_.back().buildIndex = static_cast<int>(i);
  activeScene_ = handle;
  return handle;
}

void World::SetBuildList(std::vector<std::string> sceneNames) {
  buildList_ = std::move(sceneNames);
  for (auto& s : scenes_) {
    s.buildIndex = -1;
    // Scenes with handle 0 stay at -1 even when their name is listed.
    for (size_t i = 0; i < buildList_.size(); ++i)
      if (buildList_[i] == s.name && s.handle != 0) s.buildIndex = static_cast<int>(i);
  }
}

void World::RegisterSceneBuilder(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

int World::ActiveSceneBuildIndex() const {
  for (const auto& s : scenes_)
    if (s.handle == activeScene_) return s.buildIndex;
  return -1;
}

std::string World::ActiveSceneName() const {
  for (const auto& s : scenes_)
    if (s.handle == activeScene_) return s.name;
  return "";
}

void World::UnloadScenes() {
  // Every object of the old scenes goes (hooks run, references read empty) before the new scene
  // is built, so singletons cannot hand out an old scene's instance.
  for (size_t i = 1; i < scenes_.size(); ++i) {
    // A copy is walked, so changes to the scene's own root list during Destroy cannot upset the
    // loop.
    std::vector<GameObject*> roots = scenes_[i].roots;
    for (GameObject* r : roots) Destroy(r);
  }
  // Timed destroys aimed at the outgoing scenes are emptied. Those for objects with scene handle 0
  // keep running, as these objects survive the load.
  for (auto& d : delayedDestroys_)
    if (auto go = d.object.lock(); go && go->sceneHandle_ != 0) d.object.reset();
  // The queue is run while the scene entries still exist; only then are all but the first dropped.
  ProcessDestroyQueue();
  scenes_.resize(1);
}

bool World::BuildScene(const std::string& name, int buildIndex) {
  auto builder = sceneBuilders_.find(name);
  SceneFile file;
  // A registered builder wins over a scene file of the same name, and the file is then not read.
  if (builder == sceneBuilders_.end()) {
    // Parse first: a scene that cannot be read leaves the loaded scenes as they are.
    if (!SceneLoader::ReadSceneFile(name, file)) return false;
  }
  UnloadScenes();
  CreateScene(name);
  // Replaces the index CreateScene looked up by name. With A, B, A, loading index 0 must report 0,
  // not 2.
  scenes_.back().buildIndex = buildIndex;
  BeginBatch();
  bool ok = true;
  if (builder != sceneBuilders_.end()) {
    ok = builder->second(*this, name);
  } else {
    ok = SceneLoader::BuildScene(*this, file);
  }
  EndBatch();
  return ok;
}

bool World::LoadScene(const std::string& name) {
  int index = -1;
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) index = static_cast<int>(i);
  return BuildScene(name, index);
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("There is no scene with build index " + std::to_string(buildIndex) + ".");
    return false;
  }
  return BuildScene(buildList_[static_cast<size_t>(buildIndex)], buildIndex);
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  pendingLoad_ = op;
  pendingLoadName_ = name;
  pendingLoadIndex_ = -1;
  return op;
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error("There is no scene with build index " + std::to_string(buildIndex) + ".");
    auto op = std::make_shared<SceneLoadOperation>();
    op->isDone = true;
    op->failed = true;
    return op;
  }
  auto op = LoadSceneAsync(buildList_[static_cast<size_t>(buildIndex)]);
  // Set after the call, because the overload taking a name resets the index to -1, which means
  // "load by name".
  pendingLoadIndex_ = buildIndex;
  return op;
}

void World::FinishAsyncLoad() {
  if (!pendingLoad_) return;
  auto op = pendingLoad_;
  // Emptied before loading, so a request made while this load runs is not wiped out afterwards.
  pendingLoad_.reset();
  // An index is looked up in the build list as it is now, not as it was at the request.
  const bool ok = pendingLoadIndex_ >= 0 ? LoadScene(pendingLoadIndex_) : LoadScene(pendingLoadName_);
  op->progress = 1.0f;
  op->isDone = true;
  op->failed = !ok;
}

}  // namespace engine
