#include "console/model/exec_errors.h"

#include <cerrno>

namespace console {

int runtimeErrorForStart(int osError) {
    switch (osError) {
    case ENOENT:
        return 53;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 76;  // path not found
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return 75;  // access denied
    case EMFILE:
    case ENFILE:
        return 67;  // too many open files
    case ENOMEM:
    case E2BIG:
        return 7;  // out of memory
    case EROFS:
        return 70;  // write-protected
    case EIO:
        return 72;  // media error
    case ENXIO:
    case ENODEV:
        return 57;  // device error
    case ENOEXEC:
    case ELIBBAD:
        return 206;  // not a program this console can start
    default:
        return 51;  // any other error
    }
}

}  // namespace console
