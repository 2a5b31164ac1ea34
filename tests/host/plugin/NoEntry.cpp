// A library the host must refuse: it has no c4d_main.
#if defined(_WIN32)
#define NO_ENTRY_EXPORT __declspec(dllexport)
#else
#define NO_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" NO_ENTRY_EXPORT int not_the_entry() {
  return 0;
}
