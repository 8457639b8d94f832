// How many processors this process may run on at once: those of its
// affinity mask (so that `taskset -c 0`, a container's CPU set or Windows'
// "Set affinity" keep the programs to what they were given), or the
// machine's count where the system cannot say. Always at least 1.
#ifndef TS_PLATFORM_PROCESSORS_H_
#define TS_PLATFORM_PROCESSORS_H_

namespace ts {

int UsableProcessors();

}  // namespace ts

#endif  // TS_PLATFORM_PROCESSORS_H_
