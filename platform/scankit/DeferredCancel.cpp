// Scanner backends that run a reader thread through SANE's thread helper ask for asynchronous
// cancellation, and cancel the thread at the end of every page and on every stop. Cancelled at
// an arbitrary instruction, the thread can die holding a lock of the C library (or of a
// sanitizer's allocator), and the next user of that lock waits for ever. A program that links
// this object (its link option exports the definition, so the backends' calls reach it) turns
// the request into deferred cancellation: the thread then stops only in a blocking call such
// as write() or usleep(), where it holds no lock.
//
// The override is process-wide on purpose: the backends are loaded at run time and call the
// function by name, so there is no narrower place to catch them. Nothing else in the program
// asks for asynchronous cancellation; a library that did would get deferred cancellation too,
// which only delays its cancellation to the next cancellation point.
// tests/platform/scankit/test_DeferredCancel.cpp shows the override in effect.

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int, int *oldType)
{
    using Real = int (*)(int, int *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return real ? real(PTHREAD_CANCEL_DEFERRED, oldType) : 0;
}
