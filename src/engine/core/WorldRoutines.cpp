// Timed routines: started inside the caller, resumed at the point of the frame their wait names.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  // Zero tells the caller that nothing was started.
  if (!owner || owner->destroyed_ || !routine.valid()) return 0;
  GameObject* go = owner->gameObject_;
  if (!go || !go->activeInHierarchy_) return 0;
  // From here the coroutine frame belongs to the world, which must destroy it on every path.
  Routine::Handle h = routine.Release();
  const RoutineId id = nextRoutineId_++;
  // Run up to the first wait now, inside the caller.
  Routine::Handle outer = running_;
  // A routine can start another, so the outer handle is saved and put back; KillRoutine compares
  // against running_ to spot a routine that is still executing.
  running_ = h;
  stopRunning_ = false;
  h.resume();
  running_ = outer;
  // A routine that finishes without waiting is freed here and not stored, though the caller still
  // gets an id; stopping that id later finds nothing.
  if (h.done() || stopRunning_) {
    stopRunning_ = false;
    h.destroy();
    return id;
  }
  routines_.push_back({id, owner->weak_from_this(), go, h});
  // Add files the entry by its wait and until, so the wait must be noted first.
  routines_.back().NoteWait();
  routineWaits_.Add(routines_.back());
  return id;
}

void World::KillRoutine(RunningRoutine& r) {
  // A routine that stops itself (or destroys its own object) is still running: finish it when
  // it next suspends instead of freeing the frame under its feet.
  if (r.handle == running_) {
    stopRunning_ = true;
    return;
  }
  r.handle.destroy();
  // The emptied handle marks the entry as dead. It stays in the vector until SweepRoutines, so
  // loops over routines_ keep their indexes.
  r.handle = {};
  // Makes ResumeRoutines sweep even in a pass where no wait can be due.
  routineWaits_.dead = true;
}

void World::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id && r.handle) KillRoutine(r);
}

void World::StopRoutinesOf(const Component* owner) {
  for (auto& r : routines_) {
    if (!r.handle) continue;
    auto o = r.owner.lock();
    // Routines whose owner no longer exists are stopped along the way.
    if (!o || o.get() == owner) KillRoutine(r);
  }
}

void World::StopRoutinesOnObject(const GameObject* object) {
  for (auto& r : routines_)
    if (r.handle && r.ownerObject == object) KillRoutine(r);
}

void World::StopRoutinesOnObjects(const std::vector<GameObject*>& objects) {
  if (routines_.empty() || objects.empty()) return;
  // Sorting a copy once lets each routine be checked by binary search instead of scanning all the
  // objects.
  std::vector<const GameObject*> sorted(objects.begin(), objects.end());
  std::sort(sorted.begin(), sorted.end());
  for (auto& r : routines_)
    if (r.handle && std::binary_search(sorted.begin(), sorted.end(), r.ownerObject)) KillRoutine(r);
}

bool World::Resume(RunningRoutine& r) {
  // Returns false when the routine is finished and can be dropped.
  auto owner = r.owner.lock();
  // An inactive object ends its routines for good; they do not pause and carry on when it is
  // activated again.
  if (!owner || owner->destroyed_ || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
    r.handle.destroy();
    r.handle = {};
    return false;
  }
  running_ = r.handle;
  stopRunning_ = false;
  r.handle.resume();
  running_ = {};
  if (stopRunning_ || r.handle.done()) {
    stopRunning_ = false;
    r.handle.destroy();
    r.handle = {};
    return false;
  }
  return static_cast<bool>(r.handle);
}

void World::RoutineWaits::Add(const RunningRoutine& r) {
  switch (r.wait) {
    // Only the earliest time is kept: waits until 12.0 and 9.5 leave 9.5, enough to tell whether
    // any could be due.
    case WaitKind::GameSeconds: gameUntil = std::min(gameUntil, r.until); break;
    case WaitKind::RealSeconds: realUntil = std::min(realUntil, r.until); break;
    case WaitKind::PhysicsStep: ++physicsStep; break;
    case WaitKind::EndOfFrame: ++endOfFrame; break;
    case WaitKind::Frame:
    case WaitKind::Until:
    // These waits have no known time, so they must be looked at in every frame pass.
    case WaitKind::None: ++eachFrame; break;
  }
}

// A quick test that may say yes for nothing, since stopped routines stay counted until the next
// sweep.
bool World::RoutineWaits::MayBeDue(WaitKind pass) const {
  switch (pass) {
    case WaitKind::PhysicsStep: return physicsStep > 0;
    case WaitKind::EndOfFrame: return endOfFrame > 0;
    case WaitKind::Frame:
      // The tolerance matches the one in ResumeRoutines, so no wait due there is turned away here:
      // with until at 5.0, a time of 4.9999999995 passes both.
      return eachFrame > 0 || Time::time_ >= gameUntil - 1e-9 || Time::realTime_ >= realUntil - 1e-9;
    default: return true;
  }
}

void World::SweepRoutines() {
  // Drops the finished and stopped and counts the waits of those left, in one pass.
  routineWaits_ = {};
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (!routines_[i].handle) continue;
    routineWaits_.Add(routines_[i]);
    // Closes gaps while keeping the order: of a live, a dead and a live entry, the third moves to
    // slot 1 and the erase below cuts the vector to two.
    if (kept != i) routines_[kept] = std::move(routines_[i]);
    ++kept;
  }
  routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
}

void World::ResumeRoutines(WaitKind kind) {
  if (!routineWaits_.MayBeDue(kind)) {
    if (routineWaits_.dead) SweepRoutines();
    return;
  }
  // Index loop: routines started while resuming are appended and wait for their own time.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    const RunningRoutine& w = routines_[i];
    if (!w.handle) continue;
    bool due = false;
    switch (w.wait) {
      case WaitKind::GameSeconds:
        // The frame test holds even for a wait of zero seconds: one begun in frame 7 resumes in
        // frame 8 at the earliest.
        due = kind == WaitKind::Frame && Time::frameCount_ > w.startFrame && Time::time_ >= w.until - 1e-9;
        break;
      case WaitKind::RealSeconds:
        due = kind == WaitKind::Frame && Time::frameCount_ > w.startFrame && Time::realTime_ >= w.until - 1e-9;
        break;
      case WaitKind::Frame:
        due = kind == WaitKind::Frame && Time::frameCount_ > w.startFrame;
        break;
      case WaitKind::Until:
        if (kind == WaitKind::Frame && Time::frameCount_ > w.startFrame) {
          const Routine::promise_type& p = w.handle.promise();
          // A missing predicate counts as met.
          due = !p.predicate || p.predicate();
        }
        break;
      case WaitKind::EndOfFrame:
      case WaitKind::PhysicsStep:
        // There is no frame test here, so an end-of-frame wait begun earlier in a frame resumes in
        // that same frame.
        due = kind == w.wait;
        break;
      case WaitKind::None:
        due = kind == WaitKind::Frame;
        break;
    }
    if (!due) continue;
    // Copy: resuming may append to routines_ and move the vector.
    RunningRoutine r = routines_[i];
    const bool alive = Resume(r);
    // Goes through the index because the reference w may dangle after an append. Resume cleared
    // only the copy's handle, so the stored one must be cleared too.
    routines_[i].handle = alive ? r.handle : Routine::Handle{};
    if (alive) routines_[i].NoteWait();
  }
  // Resumed routines may now wait for something else, so the counts are built anew.
  SweepRoutines();
}

namespace detail {
// Stores an absolute time: 2 seconds asked for at game time 3.0 gives 5.0. The old predicate is
// cleared, so one for an Until wait has to be set after this call.
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds) {
  p.wait = kind;
  p.startFrame = Time::frameCount();
  p.predicate = nullptr;
  if (kind == WaitKind::GameSeconds) p.until = Time::time() + seconds;
  if (kind == WaitKind::RealSeconds) p.until = Time::realtimeSinceStartup() + seconds;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception ends here and does not reach the code that
    // resumed the routine; the coroutine goes on to its final suspend point.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a routine: ") + e.what());
  } catch (...) {
    Log::Error("Exception in a routine.");
  }
}

}  // namespace engine
