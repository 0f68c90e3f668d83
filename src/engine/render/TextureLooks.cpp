/*
 * Keeps generator functions in a map by look name and runs the matching one for each texture asked
 * for.
 */
#include "engine/render/TextureLooks.h"

#include <map>

#include "engine/render/Texture.h"

namespace engine {

namespace {
// Built on the first call, so static initializers can register in any order.
std::map<std::string, TextureLooks::Generator>& Table() {
  static std::map<std::string, TextureLooks::Generator> table;
  return table;
}
}  // namespace

bool TextureLooks::Register(const std::string& look, Generator generator) {
  Table()[look] = std::move(generator);
  return true;
}

std::shared_ptr<Texture> TextureLooks::Make(const std::string& look) {
  auto it = Table().find(look);
  return it == Table().end() ? nullptr : it->second();
}

}  // namespace engine
