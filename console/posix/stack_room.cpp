#include "console/posix/stack_room.h"

#include <pthread.h>
#include <sys/resource.h>

namespace console {

bool makeStackRoom(std::size_t bytes) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return true;  // nothing known: nothing to refuse on
    const auto wanted = static_cast<rlim_t>(bytes);
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return false;
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_STACK, &limit) == 0;
}

void raiseDefaultThreadStack(std::size_t bytes) {
#ifdef __GLIBC__
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) return;
    std::size_t now = 0;
    if (pthread_attr_getstacksize(&attributes, &now) == 0 && now < bytes) {
        pthread_attr_setstacksize(&attributes, bytes);
        pthread_setattr_default_np(&attributes);
    }
    pthread_attr_destroy(&attributes);
#else
    (void)bytes;
#endif
}

}  // namespace console
