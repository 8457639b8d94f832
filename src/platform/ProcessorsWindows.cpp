/*
 * Counts the processors in the process's affinity mask, else the machine's count, else 1 when even
 * that is unknown.
 */
#include <windows.h>

#include <bit>
#include <thread>

#include "platform/Processors.h"

namespace ts {

int UsableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return std::popcount(static_cast<unsigned long long>(process));
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? static_cast<int>(machine) : 1;
}

}  // namespace ts
