#include "base/ThreadLocal.h"

// The thread-exit handlers of the Windows flavour (see ThreadLocal.h); POSIX
// runs its buffers through thread_local destructors instead.
#if defined(_WIN32)

#include <pthread.h>

#include "base/Heap.h"

namespace {

struct ExitHandler {
  void* object;
  void (*destroy)(void*);
  ExitHandler* next;
};

pthread_key_t handlersKey;
pthread_once_t handlersOnce = PTHREAD_ONCE_INIT;
bool keyMade = false;

// Runs at thread exit with the thread's list as its argument: it reads no
// thread-local storage, which may already be gone.
void RunHandlers(void* list) {
  auto* handler = static_cast<ExitHandler*>(list);
  while (handler) {
    ExitHandler* next = handler->next;
    handler->destroy(handler->object);
    MemFree(handler);
    handler = next;
  }
}

void MakeKey() {
  keyMade = pthread_key_create(&handlersKey, &RunHandlers) == 0;
}

}  // namespace

bool AtThreadExit(void* object, void (*destroy)(void*)) {
  pthread_once(&handlersOnce, &MakeKey);
  if (!keyMade) return false;
  auto* handler = static_cast<ExitHandler*>(MemAlloc(sizeof(ExitHandler)));
  if (!handler) return false;
  handler->object = object;
  handler->destroy = destroy;
  handler->next = static_cast<ExitHandler*>(pthread_getspecific(handlersKey));
  if (pthread_setspecific(handlersKey, handler) != 0) {
    MemFree(handler);
    return false;
  }
  return true;
}

#endif  // _WIN32
