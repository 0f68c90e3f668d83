#include <math.h>
#include <stdio.h>
#include <stdint.h>
#include <string.h>
// Why a scenario's report can differ in a last digit between the desktop and the browser build:
// prints a hash of each maths function's results over two million inputs. Built with gcc (glibc)
// and with emcc (the browser's musl-based library) the hashes of sin, cos, tan, atan2, acos and
// pow differ, those of expf, logf and powf do not.
//   gcc -O2 libm_sweep.c -lm -o a && ./a;  emcc -O2 libm_sweep.c -o b.js && node --no-experimental-fetch b.js
static uint64_t h(uint64_t a, float r) { uint32_t b; memcpy(&b, &r, 4); return (a ^ b) * 1099511628211ull; }
static uint64_t hd(uint64_t a, double r) { uint64_t b; memcpy(&b, &r, 8); return (a ^ b) * 1099511628211ull; }
int main(void) {
  const int N = 2000000;
  uint64_t s[12] = {0};
  for (int i = 0; i < N; ++i) {
    float x = -10.0f + 20.0f * (float)i / N, y = 0.001f + 5.0f * (float)i / N;
    s[0] = h(s[0], sinf(x)); s[1] = h(s[1], cosf(x)); s[2] = h(s[2], atan2f(x, 1.5f)); s[3] = h(s[3], expf(x));
    s[4] = h(s[4], logf(y)); s[5] = h(s[5], powf(y, 1.7f)); s[6] = h(s[6], acosf(x / 10.0f)); s[7] = h(s[7], tanf(x));
    s[8] = hd(s[8], sin((double)x)); s[9] = hd(s[9], cos((double)x)); s[10] = hd(s[10], atan2((double)x, 1.5)); s[11] = hd(s[11], pow((double)y, 1.7));
  }
  const char* n[12] = {"sinf","cosf","atan2f","expf","logf","powf","acosf","tanf","sin","cos","atan2","pow"};
  for (int k = 0; k < 12; ++k) printf("%s %016llx\n", n[k], (unsigned long long)s[k]);
  return 0;
}
