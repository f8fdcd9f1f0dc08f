#pragma once

// AES-128 for the record area: CTR under the table key and an 8-byte nonce, and a short check
// value that tells a wrong key from a damaged file without deciphering anything.

#include <QByteArray>

namespace vellix::dbf::detail {

inline constexpr int CheckSize = 4;

bool randomNonce(QByteArray *nonce);
bool keyCheck(const QByteArray &key, const QByteArray &nonce, QByteArray *check);
// Enciphers or deciphers in place (CTR is its own inverse).
bool applyCtr(const QByteArray &key, const QByteArray &nonce, char *data, qsizetype size);

} // namespace vellix::dbf::detail
