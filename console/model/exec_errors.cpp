/*
 * Maps the errno value of a failed program start to the console's run-time error number through
 * one switch that keeps no state. Several causes share a number, and a value without a case
 * becomes otherStartError, so a caller gets a usable number for whatever it passes.
 */
#include "console/model/exec_errors.h"

#include <cerrno>

namespace console {

RuntimeError runtimeErrorForStart(int osError) {
    switch (osError) {
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return accessDenied;
    case EMFILE:
    case ENFILE:
        return tooManyFiles;
    case ENOMEM:
    case E2BIG:
        return outOfMemory;
    case EROFS:
        return writeProtected;
    case EIO:
        return mediaError;
    case ENXIO:
    case ENODEV:
        return deviceUnavailable;
    case ENOEXEC:
#ifdef ELIBBAD  // Linux's, for a broken shared library; Windows has none
    case ELIBBAD:
#endif
        return notAProgram;
    default:
        return otherStartError;
    }
}

}  // namespace console
