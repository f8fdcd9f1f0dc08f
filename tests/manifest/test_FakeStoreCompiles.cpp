#include "FakeManifestStore.h"

#include <gtest/gtest.h>

using namespace vellix;
using namespace vellix::manifest::testing;

// The fake keeps the host's rule that only manifests in process change.
TEST(FakeManifestStore, OnlyManifestsInProcessChange)
{
    FakeManifestStore store;
    const int open = store.addHeader(3).ManifestHeaderId;
    const int done = store.addHeader(4, store.now).ManifestHeaderId;
    manifests::Write w1 {}, w2 {};
    store.deleteManifest(open, [&](auto r) { w1 = r.value; });
    store.deleteManifest(done, [&](auto r) { w2 = r.value; });
    EXPECT_EQ(w1, manifests::Write::Done);
    EXPECT_EQ(w2, manifests::Write::NotInProcess);
}
