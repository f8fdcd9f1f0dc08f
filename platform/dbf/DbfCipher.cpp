#include "platform/dbf/DbfCipher_p.h"

#include "platform/dbf/DbfFormat_p.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace vellix::dbf::detail {

namespace {

struct CtxFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

} // namespace

bool randomNonce(QByteArray *nonce)
{
    nonce->resize(NonceSize);
    return RAND_bytes(reinterpret_cast<unsigned char *>(nonce->data()), NonceSize) == 1;
}

bool keyCheck(const QByteArray &key, const QByteArray &nonce, QByteArray *check)
{
    if (key.size() != KeySize || nonce.size() != NonceSize)
        return false;
    // One ECB block of nonce + a fixed tag: differs per key, reveals nothing of the records.
    const QByteArray block = nonce + QByteArrayLiteral("VXKCHECK");
    unsigned char out[32];
    int len = 0;
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, bytes(key), nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), out, &len, bytes(block), int(block.size())) != 1
        || len != 16)
        return false;
    *check = QByteArray(reinterpret_cast<const char *>(out), CheckSize);
    return true;
}

bool applyCtr(const QByteArray &key, const QByteArray &nonce, char *data, qsizetype size)
{
    if (key.size() != KeySize || nonce.size() != NonceSize || size < 0 || size > INT_MAX)
        return false;
    if (size == 0)
        return true;
    // Nonce in the high half of the counter block, block counter from zero in the low half.
    const QByteArray iv = nonce + QByteArray(8, '\0');
    auto *p = reinterpret_cast<unsigned char *>(data);
    int len = 0;
    Ctx ctx(EVP_CIPHER_CTX_new());
    return ctx
        && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ctr(), nullptr, bytes(key), bytes(iv)) == 1
        && EVP_EncryptUpdate(ctx.get(), p, &len, p, int(size)) == 1 && len == size;
}

} // namespace vellix::dbf::detail
