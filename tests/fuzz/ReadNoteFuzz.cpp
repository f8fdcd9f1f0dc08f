// libFuzzer entry: any input either reads as a note that round-trips or is refused as
// unreadable; a crash, a hang or a broken round trip is a finding.

#include "NoteRoundTrip.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString broke = vellix::test::checkNoteRoundTrip(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!broke.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(broke));
        std::abort();
    }
    return 0;
}
