#pragma once
// The self-registering single instance of the run's services (the money account, the job payer):
// the first one becomes the instance and its object survives scene loads; a later one removes its
// own object. True when `self` became (or already is) the instance.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

template <class T>
bool KeepFirstInstance(engine::Ref<T>& instance, T* self) {
  if (T* live = instance.get(); live && live != self) {
    self->world()->Destroy(self->gameObject());
    return false;
  }
  instance = self;
  self->world()->DontDestroyOnLoad(self->gameObject());
  return true;
}
