/* A preload library for timing a game binary from outside, the same way for any build of it:
 * it stamps every SDL_PollEvent, SDL_RenderPresent and b2World::Step call (CLOCK_MONOTONIC,
 * nanoseconds) and writes them at exit to the file named by FRAME_CLOCK_OUT, one call a line:
 * "poll NS" (the first poll of a frame), "call NS" and "present NS" (a present called and
 * returned: a vsynced present may wait for the display in between) or "step NS". scripts/startup_time.py builds and reads it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMaxStamps = 1 << 20 };
static char kinds[kMaxStamps];
static long long stamps[kMaxStamps];
static int count;

static void Stamp(char kind) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (count < kMaxStamps) {
        kinds[count] = kind;
        stamps[count] = (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
        ++count;
    }
}

typedef union SDL_Event SDL_Event;
typedef struct SDL_Renderer SDL_Renderer;
typedef struct b2World b2World;

int SDL_PollEvent(SDL_Event* e) {
    static int (*next)(SDL_Event*);
    static int lastEmpty = 1;
    if (next == NULL) next = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (lastEmpty) Stamp('p'); /* the first poll of a frame */
    const int got = next(e);
    lastEmpty = got == 0;
    return got;
}

void SDL_RenderPresent(SDL_Renderer* r) {
    static void (*next)(SDL_Renderer*);
    if (next == NULL) next = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    Stamp('c');
    next(r);
    Stamp('r');
}

/* b2World::Step(float, int, int): once a frame. */
void _ZN7b2World4StepEfii(b2World* w, float dt, int v, int p) {
    static void (*next)(b2World*, float, int, int);
    if (next == NULL) next = (void (*)(b2World*, float, int, int))dlsym(RTLD_NEXT, "_ZN7b2World4StepEfii");
    Stamp('s');
    next(w, dt, v, p);
}

__attribute__((destructor)) static void Write(void) {
    const char* path = getenv("FRAME_CLOCK_OUT");
    if (path == NULL || *path == '\0') return;
    FILE* f = fopen(path, "w");
    if (f == NULL) return;
    for (int i = 0; i < count; ++i)
        fprintf(f, "%s %lld\n", kinds[i] == 'p'   ? "poll"
                                  : kinds[i] == 'c' ? "call"
                                  : kinds[i] == 'r' ? "present"
                                                    : "step", stamps[i]);
    fclose(f);
}
