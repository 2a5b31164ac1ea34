// Test opener: after a short pause, writes its arguments after the program
// name, each followed by a zero byte, to the file named by VALDO_ARGS_OUT and
// exits with the code in VALDO_ARGS_EXIT (0 when unset).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const char* out = std::getenv("VALDO_ARGS_OUT");
  if (out == nullptr) return 99;
  std::FILE* file = std::fopen(out, "wb");
  if (file == nullptr) return 98;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
  std::fclose(file);
  const char* code = std::getenv("VALDO_ARGS_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
