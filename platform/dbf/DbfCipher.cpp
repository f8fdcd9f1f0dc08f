/*
 * Encrypts and authenticates table records with AES-128-GCM through OpenSSL. deriveKey turns a
 * table key into the cipher key by HKDF-SHA256 with a fixed salt and label, and randomNonce draws
 * a nonce. seal encrypts the records and appends the GCM tag, and unseal checks and strips that
 * tag. The header is fed in as additional authenticated data: it is not encrypted, but any change
 * to it fails unseal just as a change to the records does. So seal and unseal must be given the
 * same key, nonce and header.
 */
#include "platform/dbf/DbfCipher_p.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace vellix::dbf::detail {

using namespace Qt::StringLiterals;

namespace {

struct CtxFree
{
    // One deleter with an overload per context type serves both unique_ptr aliases.
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;
using KdfCtx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// Fixed inputs of the key derivation. Changing either makes every table unreadable.
constexpr unsigned char Salt[] = {
    0x5e, 0xc1, 0x07, 0x9a, 0xd4, 0x3b, 0x62, 0xf0, 0x18, 0xa7, 0x4d, 0xe9, 0x80, 0x26, 0xbb, 0x73};
constexpr unsigned char Label[] = {'d', 'b', 'f', '/', 'g', 'c', 'm', '/', '1'};

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

unsigned char *bytes(QByteArray &b)
{
    return reinterpret_cast<unsigned char *>(b.data());
}

const QString LibraryFailed = u"the cipher library failed"_s;

// Sets up AES-128-GCM with the key, nonce and header for one direction.
CipherCtx begin(
    bool encrypt, const QByteArray &key, const QByteArray &nonce, const QByteArray &header)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // Any failure, including a key or nonce of the wrong size, returns a null context, which seal
    // and unseal test. The cipher is chosen before the key and nonce so the nonce length can be
    // set in between. The last update has no output buffer, so header is taken as authenticated
    // data only.
    if (!ctx || key.size() != KeySize || nonce.size() != NonceSize || header.size() > INT_MAX
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr, encrypt) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1
        || EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce), encrypt) != 1
        || EVP_CipherUpdate(ctx.get(), nullptr, &len, bytes(header), int(header.size())) != 1)
        return {};
    return ctx;
}

} // namespace

Result<QByteArray> deriveKey(const QByteArray &tableKey)
{
    QByteArray key(KeySize, '\0');
    // On input, room for KeySize bytes; on output, the length HKDF produced, which is checked
    // against KeySize below.
    size_t size = KeySize;
    KdfCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), Salt, sizeof Salt) != 1
        || EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytes(tableKey), int(tableKey.size())) != 1
        || EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), Label, sizeof Label) != 1
        || EVP_PKEY_derive(ctx.get(), bytes(key), &size) != 1 || size != KeySize)
        return Result<QByteArray>::failure(LibraryFailed);
    return Result<QByteArray>::success(key);
}

Result<QByteArray> randomNonce()
{
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(bytes(nonce), NonceSize) != 1)
        return Result<QByteArray>::failure(u"the random source failed"_s);
    return Result<QByteArray>::success(nonce);
}

Result<QByteArray> seal(const QByteArray &key, const QByteArray &nonce, const QByteArray &header,
    const QByteArray &records)
{
    const CipherCtx ctx = begin(true, key, nonce, header);
    // OpenSSL lengths are int, so the records plus the tag must stay within INT_MAX.
    if (!ctx || records.size() > INT_MAX - TagSize)
        return Result<QByteArray>::failure(LibraryFailed);
    // Output layout: ciphertext of exactly the records' length, since GCM does not pad, followed
    // by the tag. len + last is checked against that length.
    QByteArray out(records.size() + TagSize, '\0');
    int len = 0, last = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytes(out), &len, bytes(records), int(records.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes(out) + len, &last) != 1
        || len + last != records.size()
        || EVP_CIPHER_CTX_ctrl(
               ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, bytes(out) + records.size())
            != 1)
        return Result<QByteArray>::failure(LibraryFailed);
    return Result<QByteArray>::success(out);
}

Result<QByteArray, OpenStatus> unseal(const QByteArray &key, const QByteArray &nonce,
    const QByteArray &header, const QByteArray &sealed)
{
    using R = Result<QByteArray, OpenStatus>;
    const CipherCtx ctx = begin(false, key, nonce, header);
    if (!ctx || sealed.size() < TagSize || sealed.size() > INT_MAX)
        return R::failure(OpenStatus::Failed, LibraryFailed);
    // A sealed buffer of exactly TagSize bytes decrypts to empty records.
    const int size = int(sealed.size()) - TagSize;
    QByteArray tag = sealed.right(TagSize);
    QByteArray out(size, '\0');
    int len = 0, last = 0;
    // Plaintext is written before the tag is set and checked. If the final step fails, out is
    // dropped and only the failure is returned.
    if (EVP_DecryptUpdate(ctx.get(), bytes(out), &len, bytes(sealed), size) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, bytes(tag)) != 1)
        return R::failure(OpenStatus::Failed, LibraryFailed);
    // Only this step's failure maps to NotAuthentic; every earlier one is OpenStatus::Failed.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(out) + len, &last) != 1)
        return R::failure(OpenStatus::NotAuthentic,
            u"the file was changed after it was written, or written under another "
            "key"_s);
    return R::success(out);
}

} // namespace vellix::dbf::detail
