#pragma once
// The garage's short message box: every message of the garage and the cart to the player shows
// here for 1.5 s of game time; a new one replaces the text and restarts the time.
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

class QOB_UI_Informer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> content;  ///< shown while a message is up
  engine::Ref<engine::ui::Text> infoText;   ///< the message
  float timer = 0.0f;                       ///< s the message still stays up

  /// The first informer of the loaded scenes (found again once the kept one is gone); may be null.
  static QOB_UI_Informer* Instance();
  /// Shows `info` for 1.5 s.
  void Info(const std::string& info);
  /// Instance()->Info(info) when there is an informer (messages without one are only logged).
  static void Show(const std::string& info);

  void Reflect(engine::Reflector& r) override;
  void OnFrame() override;

 private:
  static inline engine::Ref<QOB_UI_Informer> instance;
};
