/*
 * Seals and opens short texts with libsodium's secretbox. Both directions derive the same 32-byte
 * key by hashing the key text and the number. The stored form is base64 of the nonce, then the
 * authentication tag, then the ciphertext, and decrypt splits it back apart in that order.
 */
#include "account/cipher.h"

#include <QByteArray>
#include <sodium.h>

#include <array>
#include <stdexcept>

namespace pelmora::account_cipher {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

void ensureSodium()
{
    // The static runs sodium_init once; if that fails, this call and every later one throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

Key deriveKey(const QString &key, int number)
{
    // With kAccountNumber the material ends in ":5". Any change to the key text, the number or
    // this layout yields a different key, and files sealed before no longer open.
    const QByteArray material = "pelmora-account:" + key.toUtf8() + ':' + QByteArray::number(number);
    Key derived{};
    crypto_generichash(derived.data(), derived.size(),
                       reinterpret_cast<const unsigned char *>(material.constData()),
                       static_cast<unsigned long long>(material.size()), nullptr, 0);
    return derived;
}

} // namespace

QString encrypt(const QString &text, const QString &key, int number)
{
    ensureSodium();
    const Key k = deriveKey(key, number);
    const QByteArray plain = text.toUtf8();
    // For a 4-byte PIN the buffer is 24 + 16 + 4 = 44 bytes, which base64 writes as 60 characters.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, k.data());
    return QString::fromLatin1(sealed.toBase64());
}

QString decrypt(const QString &ciphered, const QString &key, int number)
{
    ensureSodium();
    const auto decoded = QByteArray::fromBase64Encoding(ciphered.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Bad base64, or fewer than 40 bytes (too short to hold nonce and tag), yields empty text
    // before any opening is tried.
    if (!decoded || decoded.decoded.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const QByteArray &sealed = decoded.decoded;
    const Key k = deriveKey(key, number);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const qsizetype boxSize = sealed.size() - static_cast<qsizetype>(crypto_secretbox_NONCEBYTES);
    QByteArray plain(boxSize - static_cast<qsizetype>(crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(boxSize), nonce, k.data()) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace pelmora::account_cipher
