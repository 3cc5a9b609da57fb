#include "UpdateVerifier.h"

#include "UtilsWin.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstring>
#include <vector>

namespace {

constexpr ULONG Sha256Size = 32;
constexpr ULONG CoordinateSize = 32;
constexpr std::size_t HashChunkSize = 1 << 20;

// The functions of bcrypt.dll, bound at run time: imported, the library would be looked for in
// the agent's folder first.
struct TBcrypt {
    decltype(&BCryptOpenAlgorithmProvider) openAlgorithm;
    decltype(&BCryptCloseAlgorithmProvider) closeAlgorithm;
    decltype(&BCryptCreateHash) createHash;
    decltype(&BCryptHashData) hashData;
    decltype(&BCryptFinishHash) finishHash;
    decltype(&BCryptDestroyHash) destroyHash;
    decltype(&BCryptImportKeyPair) importKeyPair;
    decltype(&BCryptDestroyKey) destroyKey;
    decltype(&BCryptVerifySignature) verifySignature;

    bool Complete() const
    {
        return openAlgorithm && closeAlgorithm && createHash && hashData && finishHash && destroyHash && importKeyPair &&
               destroyKey && verifySignature;
    }
};

template <typename Function>
Function BcryptFunction(const char* name)
{
    return FunctionAs<Function>(LoadFunction("bcrypt.dll", name));
}

const TBcrypt& Bcrypt()
{
    static const TBcrypt functions{
        BcryptFunction<decltype(&BCryptOpenAlgorithmProvider)>("BCryptOpenAlgorithmProvider"),
        BcryptFunction<decltype(&BCryptCloseAlgorithmProvider)>("BCryptCloseAlgorithmProvider"),
        BcryptFunction<decltype(&BCryptCreateHash)>("BCryptCreateHash"),
        BcryptFunction<decltype(&BCryptHashData)>("BCryptHashData"),
        BcryptFunction<decltype(&BCryptFinishHash)>("BCryptFinishHash"),
        BcryptFunction<decltype(&BCryptDestroyHash)>("BCryptDestroyHash"),
        BcryptFunction<decltype(&BCryptImportKeyPair)>("BCryptImportKeyPair"),
        BcryptFunction<decltype(&BCryptDestroyKey)>("BCryptDestroyKey"),
        BcryptFunction<decltype(&BCryptVerifySignature)>("BCryptVerifySignature"),
    };
    return functions;
}

void CloseAlgorithm(BCRYPT_ALG_HANDLE h) { Bcrypt().closeAlgorithm(h, 0); }
void DestroyHash(BCRYPT_HASH_HANDLE h) { Bcrypt().destroyHash(h); }
void DestroyKey(BCRYPT_KEY_HANDLE h) { Bcrypt().destroyKey(h); }

// A handle of bcrypt.dll, released by Release.
template <void (*Release)(void*)>
class BcryptOwner {
public:
    BcryptOwner() = default;
    BcryptOwner(const BcryptOwner&) = delete;
    BcryptOwner& operator=(const BcryptOwner&) = delete;
    ~BcryptOwner()
    {
        if (h_)
            Release(h_);
    }
    void** Out() { return &h_; }
    void* Get() const { return h_; }

private:
    void* h_ = nullptr;
};

using AlgorithmHandle = BcryptOwner<CloseAlgorithm>;
using HashHandle = BcryptOwner<DestroyHash>;
using KeyHandle = BcryptOwner<DestroyKey>;

bool OpenAlgorithm(const wchar_t* name, AlgorithmHandle& algorithm)
{
    return BCRYPT_SUCCESS(Bcrypt().openAlgorithm(algorithm.Out(), name, nullptr, 0));
}

bool Sha256Of(const AlgorithmHandle& sha256, std::string_view message, std::vector<UCHAR>& digest)
{
    HashHandle hash;
    digest.assign(Sha256Size, 0);
    if (!BCRYPT_SUCCESS(Bcrypt().createHash(sha256.Get(), hash.Out(), nullptr, 0, nullptr, 0, 0)))
        return false;
    for (std::size_t at = 0; at < message.size(); at += HashChunkSize) {
        const std::string_view chunk = message.substr(at, HashChunkSize);
        // Only read: the parameter lacks const in the declaration alone (a whole setup is not copied).
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(chunk.data()));
        if (!BCRYPT_SUCCESS(Bcrypt().hashData(hash.Get(), bytes, static_cast<ULONG>(chunk.size()), 0)))
            return false;
    }
    return BCRYPT_SUCCESS(Bcrypt().finishHash(hash.Get(), digest.data(), Sha256Size, 0));
}

// The public key blob: its header, then X and Y big-endian.
std::vector<UCHAR> PublicKeyBlob(const TSignatureBytes& key)
{
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, CoordinateSize};
    std::vector<UCHAR> blob(sizeof header);
    std::memcpy(blob.data(), &header, sizeof header);
    blob.insert(blob.end(), key.begin(), key.end());
    return blob;
}

} // namespace

std::optional<bool> VerifyWithSystem(const TSignatureBytes& key, const TSignatureBytes& signature, std::string_view message)
{
    if (!Bcrypt().Complete())
        return std::nullopt;
    AlgorithmHandle sha256, ecdsa;
    if (!OpenAlgorithm(BCRYPT_SHA256_ALGORITHM, sha256) || !OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM, ecdsa))
        return std::nullopt;
    std::vector<UCHAR> digest;
    if (!Sha256Of(sha256, message, digest))
        return false;
    std::vector<UCHAR> blob = PublicKeyBlob(key);
    KeyHandle publicKey;
    if (!BCRYPT_SUCCESS(Bcrypt().importKeyPair(ecdsa.Get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, publicKey.Out(), blob.data(),
                                               static_cast<ULONG>(blob.size()), 0)))
        return false;
    TSignatureBytes rs = signature;
    return BCRYPT_SUCCESS(Bcrypt().verifySignature(publicKey.Get(), nullptr, digest.data(), Sha256Size, rs.data(),
                                                   static_cast<ULONG>(rs.size()), 0));
}
