// The program-wide override of pthread_setcanceltype: a backend loaded at run time that asks
// for asynchronous cancellation gets deferred cancellation.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <thread>

namespace {

using SetCancelType = int (*)(int, int *);

// The definition a library loaded at run time reaches, looked up as the dynamic linker does.
SetCancelType asLoadedLibrariesSeeIt()
{
    return reinterpret_cast<SetCancelType>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
}

} // namespace

TEST(DeferredCancel, AsynchronousCancellationIsNeverTurnedOn)
{
    const SetCancelType setCancelType = asLoadedLibrariesSeeIt();
    ASSERT_NE(setCancelType, nullptr);
    const SetCancelType libc
        = reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    EXPECT_NE(setCancelType, libc) << "the C library's own function is the one found";

    // On a thread of its own, as a backend's reader thread would ask.
    int typeAfterAsking = -1;
    int result = -1;
    std::thread reader([&] {
        int old = -1;
        result = setCancelType(PTHREAD_CANCEL_ASYNCHRONOUS, &old);
        // Reading the type back: set it again and look at what it was.
        setCancelType(PTHREAD_CANCEL_DEFERRED, &typeAfterAsking);
    });
    reader.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(typeAfterAsking, PTHREAD_CANCEL_DEFERRED);
}
