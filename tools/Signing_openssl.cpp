// Keys and signatures through libcrypto.
#include "Signing.h"

#include "Description.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

template <auto Free>
struct Freer {
    template <class T>
    void operator()(T* p) const
    {
        Free(p);
    }
};
using KeyOwner = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using BioOwner = std::unique_ptr<BIO, Freer<BIO_free>>;
using DigestOwner = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX_free>>;
using SignatureOwner = std::unique_ptr<ECDSA_SIG, Freer<ECDSA_SIG_free>>;
using NumberOwner = std::unique_ptr<BIGNUM, Freer<BN_free>>;

constexpr int CoordinateBytes = 32;

[[noreturn]] void Refuse(const std::string& message)
{
    ERR_clear_error();
    throw BuildError(message);
}

// Encrypted key files are refused rather than asked about: the builder runs unattended.
int NoPassphrase(char*, int, int, void*) { return -1; }

bool IsP256(EVP_PKEY* key)
{
    char group[64] = {};
    std::size_t length = 0;
    if (!EVP_PKEY_is_a(key, "EC") ||
        !EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length))
        return false;
    const std::string name(group, length);
    return name == "prime256v1" || name == "P-256" || name == "secp256r1";
}

KeyOwner ReadPrivateKey(const std::string& pem, const std::string& source)
{
    if (pem.size() > INT_MAX)
        Refuse(source + " is not a private key in PEM form");
    const BioOwner bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    KeyOwner key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr) : nullptr);
    if (!key)
        Refuse(source + " is not an unencrypted private key in PEM form ('packbuild keygen' makes one)");
    if (!IsP256(key.get()))
        Refuse(source + " holds no ECDSA key on the P-256 curve ('packbuild keygen' makes one)");
    ERR_clear_error();
    return key;
}

void AppendHex(std::string& text, const BIGNUM* number)
{
    unsigned char bytes[CoordinateBytes];
    if (BN_bn2binpad(number, bytes, CoordinateBytes) != CoordinateBytes)
        Refuse("a number of the key or signature is longer than 32 bytes");
    static const char digits[] = "0123456789ABCDEF";
    for (const unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
}

std::string PublicKeyText(EVP_PKEY* key)
{
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    const bool got = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_X, &x) &&
                     EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_EC_PUB_Y, &y);
    const NumberOwner ownX(x), ownY(y);
    if (!got)
        Refuse("the public half of the key cannot be read");
    std::string text;
    AppendHex(text, x);
    AppendHex(text, y);
    return text;
}

} // namespace

bool SigningAvailable() { return true; }

KeyPair MakeKeyPair()
{
    const KeyOwner key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const BioOwner bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || !PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        Refuse("no key pair could be made");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair{std::string(data, static_cast<std::size_t>(length)), PublicKeyText(key.get())};
    OPENSSL_cleanse(data, static_cast<std::size_t>(length));
    return pair;
}

std::string PublicKeyTextOf(const std::string& privateKeyPem, const std::string& source)
{
    return PublicKeyText(ReadPrivateKey(privateKeyPem, source).get());
}

std::string SignatureTextOf(const std::string& privateKeyPem, const std::string& source, std::string_view message)
{
    const KeyOwner key = ReadPrivateKey(privateKeyPem, source);
    const DigestOwner digest(EVP_MD_CTX_new());
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    if (!digest || EVP_DigestSignInit(digest.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(digest.get(), nullptr, &length, bytes, message.size()) != 1)
        Refuse("signing with " + source + " failed");
    std::vector<unsigned char> der(length);
    if (EVP_DigestSign(digest.get(), der.data(), &length, bytes, message.size()) != 1)
        Refuse("signing with " + source + " failed");
    const unsigned char* at = der.data();
    const SignatureOwner signature(d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(length)));
    if (!signature)
        Refuse("signing with " + source + " gave no ECDSA signature");
    std::string text;
    AppendHex(text, ECDSA_SIG_get0_r(signature.get()));
    AppendHex(text, ECDSA_SIG_get0_s(signature.get()));
    return text;
}
