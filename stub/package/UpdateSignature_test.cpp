#include "UpdateSignature.h"

#include <gtest/gtest.h>

namespace {

const std::string Key = std::string(64, 'A') + std::string(64, '1');
const std::string Signature = std::string(62, '0') + "ff" + std::string(64, 'c');

TEST(UpdateSignature, KeyTextIsExactly128HexDigitsEitherCase)
{
    const std::optional<TSignatureBytes> bytes = BytesOfKeyText("00ff7A" + std::string(122, 'b'));
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[0], 0x00);
    EXPECT_EQ((*bytes)[1], 0xff);
    EXPECT_EQ((*bytes)[2], 0x7a);
    EXPECT_EQ((*bytes)[63], 0xbb);
    for (const std::string& bad : {std::string(), std::string(127, 'A'), std::string(129, 'A'), std::string(126, 'A') + "0x",
                                  std::string(127, 'A') + "G", " " + std::string(127, 'A'), std::string(126, 'A') + "-1",
                                  std::string(127, 'A') + '\0'})
        EXPECT_FALSE(BytesOfKeyText(bad)) << bad;
}

TEST(UpdateSignature, SignedMessageIsTheBytesThenTheVersionBetweenBars)
{
    EXPECT_EQ(SignedMessage(std::string("a\0b", 3), 7), std::string("a\0b|7|", 6));
    EXPECT_EQ(SignedMessage("", 2147483647), "|2147483647|");
    EXPECT_EQ(SignedMessage("x", -1), "x|-1|");
}

TEST(UpdateSignature, TheCheckSaysWhichStepFailed)
{
    struct Case {
        const char* what;
        std::string key, signature;
        std::optional<bool> verifierAnswer;
        TSignatureCheck expected;
        bool verifierCalled;
    } cases[] = {
        {"verifies", Key, Signature, true, TSignatureCheck::Verified, true},
        {"does not verify", Key, Signature, false, TSignatureCheck::DoesNotVerify, true},
        {"no verifier", Key, Signature, std::nullopt, TSignatureCheck::NoVerifier, true},
        {"no signature", Key, "", true, TSignatureCheck::NoSignature, false},
        {"short signature", Key, Signature.substr(1), true, TSignatureCheck::MalformedSignature, false},
        {"signature with a blank", Key, " " + Signature.substr(1), true, TSignatureCheck::MalformedSignature, false},
        {"malformed key", Key.substr(2), Signature, true, TSignatureCheck::MalformedKey, false},
    };
    for (const Case& c : cases) {
        bool called = false;
        const TSignatureVerifier verifier = [&](const TSignatureBytes& key, const TSignatureBytes& signature,
                                                std::string_view message) -> std::optional<bool> {
            called = true;
            EXPECT_EQ(key, *BytesOfKeyText(c.key)) << c.what;
            EXPECT_EQ(signature, *BytesOfKeyText(c.signature)) << c.what;
            EXPECT_EQ(message, "file|3|") << c.what;
            return c.verifierAnswer;
        };
        EXPECT_EQ(CheckUpdateSignature(c.key, c.signature, "file", 3, verifier), c.expected) << c.what;
        EXPECT_EQ(called, c.verifierCalled) << c.what;
    }
    EXPECT_STREQ(SignatureCheckText(TSignatureCheck::NoSignature), "no signature");
    EXPECT_STREQ(SignatureCheckText(TSignatureCheck::NoVerifier), "no verifier on this system");
}

} // namespace
