#pragma once

#include <QString>

namespace pelmora {

// The account file's cipher: authenticated secret-key encryption (libsodium
// secretbox) with a key derived from the key text and the number, a fresh
// nonce each time, written as one line of base64.
namespace account_cipher {

inline constexpr auto kAccountKey = "hXcWoPzJ";
inline constexpr int kAccountNumber = 5;

QString encrypt(const QString &text, const QString &key, int number);
// Empty text for anything that does not decipher (damaged, or written elsewhere).
QString decrypt(const QString &ciphered, const QString &key, int number);

} // namespace account_cipher
} // namespace pelmora
