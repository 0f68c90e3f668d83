/*
 * Checks a web address and passes it to a replaceable opener function. OpenWebLink refuses and
 * logs whatever IsWebAddress rejects, and otherwise calls the function stored in Opener, which is
 * PlatformOpen until SetUrlOpener swaps it.
 */
#include "engine/input/WebLink.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool PlatformOpen(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Error(std::string("Could not open the web page ") + url + ": " + SDL_GetError());
#else
  Log::Error("Could not open the web page " + url + ": this platform has no URL opener.");
#endif
  return false;
}

// Built on first use, so it is ready even for a call made during static start-up. The reference
// lets SetUrlOpener assign to it.
UrlOpener& Opener() {
  static UrlOpener opener = PlatformOpen;
  return opener;
}

// Only s is lowered, so the prefix must be given in lower case. The cast matters because tolower
// is undefined for negative char values.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }))
    return false;
  // A host must follow the scheme: not empty, not a path or query straight away.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool OpenWebLink(const std::string& url, const std::string& who) {
  if (!IsWebAddress(url)) {
    // Control characters are shown as '?' so a bad address cannot break or forge log lines.
    std::string shown = url;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
    Log::Warning(who + ": refused to open \"" + shown + "\": only absolute http:// or https:// addresses are opened.");
    return false;
  }
  Log::Info(who + ": opening " + url);
  return Opener()(url);
}

// Calling an empty std::function throws, so an empty opener is swapped for the platform's.
void SetUrlOpener(UrlOpener opener) { Opener() = opener ? std::move(opener) : UrlOpener(PlatformOpen); }

}  // namespace engine
