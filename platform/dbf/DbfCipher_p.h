#pragma once

// AES-128-GCM for a table file. The header is authenticated as it stands and the record area is
// enciphered and authenticated; the tag is the only check, so a wrong key and a changed byte look
// the same and nothing in the file tells a guessed key apart on its own.

#include "common/Result.h"

#include <QByteArray>

namespace vellix::dbf::detail {

inline constexpr int KeySize = 16;
inline constexpr int NonceSize = 12;
inline constexpr int TagSize = 16;

/// The cipher key of a table key: HKDF-SHA256 with this layer's salt and label, so the table key
/// itself never enciphers anything.
Result<QByteArray> deriveKey(const QByteArray &tableKey);
Result<QByteArray> randomNonce();

/// The record area enciphered, followed by the tag over `header` and the record area.
Result<QByteArray> seal(const QByteArray &key, const QByteArray &nonce, const QByteArray &header,
    const QByteArray &records);

enum class OpenStatus { Ok, NotAuthentic, Failed };

/// The record area deciphered, when the tag at the end of `sealed` vouches for it and `header`.
Result<QByteArray, OpenStatus> unseal(const QByteArray &key, const QByteArray &nonce,
    const QByteArray &header, const QByteArray &sealed);

} // namespace vellix::dbf::detail
