#pragma once

#include <QByteArrayView>
#include <QString>

namespace vellix::test {

// Reads the bytes (as Latin-1) as a stored note. A note that reads must write as 7-bit ASCII
// that reads back with the same text, reports nothing lost and writes the same again. Returns
// what broke, or an empty string.
QString checkNoteRoundTrip(QByteArrayView bytes);

} // namespace vellix::test
