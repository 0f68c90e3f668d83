// The browser build runs on one thread (no shared memory without cross-origin isolation, which a
// plain static page cannot ask for): the pool library is this header pair, which reports one core.
#pragma once

namespace oneapi::tbb::info {
inline int default_concurrency() { return 1; }
}  // namespace oneapi::tbb::info
