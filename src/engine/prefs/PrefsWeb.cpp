// The browser build's store: SQLite writes its files into memory, and the page copies the data
// folder to IndexedDB (web/page/pre.js). Each write tells the page, which saves at most 200 ms
// later, and at once when the page is hidden or closed. The desktop build has nothing here.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace engine {

EM_JS(void, WebStoreWrittenJs, (), {
  if (Module.nuvekStoreWritten) Module.nuvekStoreWritten();
});

void WebStoreWritten() { WebStoreWrittenJs(); }

}  // namespace engine
#endif
