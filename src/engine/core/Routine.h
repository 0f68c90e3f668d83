#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning `Routine` that
// `co_await`s one of the waits below; its owner component starts it with StartRoutine.
//
//   Routine NUVEK_Engine::StartEngineDelayed() {
//     engineStarting = true;
//     co_await WaitForSeconds{1.0f};
//     engineRunning = true;
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

/// What a suspended routine waits for.
enum class WaitKind { None, GameSeconds, RealSeconds, Frame, EndOfFrame, PhysicsStep, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;         // game or real time to reach
    int64_t startFrame = 0;     // frame in which the wait began
    std::function<bool()> predicate;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

namespace detail {
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds);
}

/// Resumes after the frame hooks of the first frame in which game time has advanced by `seconds`;
/// 0 still waits for a later frame. Stands still while the time scale is 0.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise(), WaitKind::GameSeconds, seconds); }
  void await_resume() const noexcept {}
};

/// Like WaitForSeconds in real (unscaled) time.
struct WaitForRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise(), WaitKind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
};

/// Resumes after the frame hooks of the next frame.
struct WaitForFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise(), WaitKind::Frame, 0.0); }
  void await_resume() const noexcept {}
};

/// Resumes after rendering, in the same frame.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise(), WaitKind::EndOfFrame, 0.0); }
  void await_resume() const noexcept {}
};

/// Resumes after the next physics step's simulation and contact hooks.
struct WaitForPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise(), WaitKind::PhysicsStep, 0.0); }
  void await_resume() const noexcept {}
};

/// Resumes after the frame hooks of the first later frame in which `predicate` holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), WaitKind::Until, 0.0);
    h.promise().predicate = predicate;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
