// The system's verifier against signatures that OpenSSL made at build time: the good one verifies,
// every change of file, version, key or signature is refused.
#include "UpdateVerifier.h"

#include "SignatureVectors.h"

#include <gtest/gtest.h>

namespace {

TSignatureCheck Check(const std::string& key, const std::string& signature, const std::string& file, std::int32_t version)
{
    return CheckUpdateSignature(key, signature, file, version, VerifyWithSystem);
}

std::string WithByteChanged(std::string text, std::size_t at)
{
    text[at] = static_cast<char>(text[at] ^ 0x01);
    return text;
}

std::string WithDigitChanged(std::string text, std::size_t at)
{
    text[at] = text[at] == '0' ? '1' : '0';
    return text;
}

TEST(UpdateVerifier, OpenSslSignatureVerifiesWithTheSystemsCryptography)
{
    EXPECT_EQ(Check(VectorKeyText, VectorSignatureText, VectorFileBytes, 7), TSignatureCheck::Verified);
}

TEST(UpdateVerifier, EveryChangeIsRefused)
{
    const std::string& key = VectorKeyText;
    const std::string& sig = VectorSignatureText;
    const std::string& file = VectorFileBytes;
    const std::string swapped = sig.substr(64) + sig.substr(0, 64);
    struct Case {
        const char* what;
        std::string key, signature, file;
        std::int32_t version;
        TSignatureCheck expected;
    } cases[] = {
        {"first byte of the file", key, sig, WithByteChanged(file, 0), 7, TSignatureCheck::DoesNotVerify},
        {"last byte of the file", key, sig, WithByteChanged(file, file.size() - 1), 7, TSignatureCheck::DoesNotVerify},
        {"a byte more", key, sig, file + "x", 7, TSignatureCheck::DoesNotVerify},
        {"another version", key, sig, file, 8, TSignatureCheck::DoesNotVerify},
        {"another key", VectorOtherKeyText, sig, file, 7, TSignatureCheck::DoesNotVerify},
        {"a digit of r", key, WithDigitChanged(sig, 10), file, 7, TSignatureCheck::DoesNotVerify},
        {"a digit of s", key, WithDigitChanged(sig, 100), file, 7, TSignatureCheck::DoesNotVerify},
        {"r and s swapped", key, swapped, file, 7, TSignatureCheck::DoesNotVerify},
        {"a key that is no point of the curve", WithDigitChanged(key, 127), sig, file, 7, TSignatureCheck::DoesNotVerify},
        {"no signature", key, "", file, 7, TSignatureCheck::NoSignature},
        {"a digit short", key, sig.substr(1), file, 7, TSignatureCheck::MalformedSignature},
        {"a digit that is none", key, sig.substr(1) + "g", file, 7, TSignatureCheck::MalformedSignature},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.key, c.signature, c.file, c.version), c.expected) << c.what;
}

} // namespace
