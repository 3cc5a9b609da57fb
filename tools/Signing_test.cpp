// Keys and signatures of the builder, checked with libcrypto directly: the public key text and
// the signature text are turned back into a key and a DER signature here, apart from the
// builder's code, so a wrong byte order, padding or message shows.
#include "Signing.h"

#include "Description.h"
#include "FileInfo.h"
#include "Release.h"
#include "SetupInspect.h"
#include "SetupTestFolder.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <sys/stat.h>

namespace {

using namespace setuptest;

std::string BytesOfHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

EVP_PKEY* PublicKeyOfText(const std::string& text)
{
    std::string point = "\x04" + BytesOfHex(text);
    char group[] = "prime256v1";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()),
        OSSL_PARAM_construct_end(),
    };
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata_init(context) != 1 || EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params) != 1)
        key = nullptr;
    EVP_PKEY_CTX_free(context);
    return key;
}

// True when signatureText (r then s) is a signature of message by the key of publicKeyText.
bool Verifies(const std::string& publicKeyText, const std::string& signatureText, std::string_view message)
{
    EVP_PKEY* key = PublicKeyOfText(publicKeyText);
    EXPECT_NE(key, nullptr) << "not a P-256 point: " << publicKeyText;
    EXPECT_EQ(signatureText.size(), 128u);
    if (!key || signatureText.size() != 128)
        return false;
    const std::string rs = BytesOfHex(signatureText);
    ECDSA_SIG* signature = ECDSA_SIG_new();
    ECDSA_SIG_set0(signature, BN_bin2bn(reinterpret_cast<const unsigned char*>(rs.data()), 32, nullptr),
                   BN_bin2bn(reinterpret_cast<const unsigned char*>(rs.data()) + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(signature, &der);
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    const bool ok = EVP_DigestVerifyInit(digest, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                    EVP_DigestVerify(digest, der, static_cast<std::size_t>(derLength),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(digest);
    OPENSSL_free(der);
    ECDSA_SIG_free(signature);
    EVP_PKEY_free(key);
    return ok;
}

// The public key of a PEM file as libcrypto reads it, in the text form.
std::string PublicKeyTextByLibcrypto(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    unsigned char point[65] = {};
    std::size_t length = 0;
    const bool got = key && EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, sizeof point, &length);
    EVP_PKEY_free(key);
    if (!got || length != 65 || point[0] != 4)
        return "";
    std::string text;
    char digits[3];
    for (std::size_t i = 1; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", point[i]);
        text += digits;
    }
    return text;
}

// A key made by libcrypto itself, in PEM: traditional (the "EC PRIVATE KEY" form that tools such
// as `openssl ecparam -genkey` write) or PKCS #8, optionally encrypted.
std::string ForeignKeyPem(const char* type, const char* curveOrBits, bool traditional, bool encrypted = false)
{
    EVP_PKEY* key = std::string(type) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(std::atoi(curveOrBits)))
                                               : EVP_PKEY_Q_keygen(nullptr, nullptr, type, curveOrBits);
    BIO* bio = BIO_new(BIO_s_mem());
    unsigned char passphrase[] = "secret";
    const EVP_CIPHER* cipher = encrypted ? EVP_aes_128_cbc() : nullptr;
    if (traditional)
        PEM_write_bio_PrivateKey_traditional(bio, key, cipher, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PrivateKey(bio, key, cipher, encrypted ? passphrase : nullptr, encrypted ? 6 : 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

std::string PublicPem(const std::string& privatePem)
{
    BIO* in = BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(out, key);
    char* data = nullptr;
    const long length = BIO_get_mem_data(out, &data);
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(in);
    BIO_free(out);
    EVP_PKEY_free(key);
    return pem;
}

TEST(Signing, KeyPairTextIsTheKeysPointAndSignaturesVerifyOnlyForTheirMessage)
{
    const KeyPair pair = MakeKeyPair();
    EXPECT_NE(pair.privateKeyPem.find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
    EXPECT_EQ(pair.publicKeyText, PublicKeyTextByLibcrypto(pair.privateKeyPem));
    EXPECT_EQ(pair.publicKeyText.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(PublicKeyTextOf(pair.privateKeyPem, "k.pem"), pair.publicKeyText);

    const std::string message = SignedMessage(std::string("MZ\0setup bytes", 14), 7);
    const std::string signature = SignatureTextOf(pair.privateKeyPem, "k.pem", message);
    EXPECT_TRUE(Verifies(pair.publicKeyText, signature, message));
    EXPECT_FALSE(Verifies(pair.publicKeyText, signature, SignedMessage(std::string("MZ\0setup bytes", 14), 8)));
    EXPECT_FALSE(Verifies(MakeKeyPair().publicKeyText, signature, message));
    // r and s keep their leading zero bytes: about one signature in 128 has a number that starts
    // with one.
    bool sawShortNumber = false;
    for (int i = 0; i < 3000 && !sawShortNumber; ++i) {
        const std::string s = SignatureTextOf(pair.privateKeyPem, "k.pem", message + std::to_string(i));
        ASSERT_EQ(s.size(), 128u);
        sawShortNumber = s.compare(0, 2, "00") == 0 || s.compare(64, 2, "00") == 0;
        if (sawShortNumber)
            EXPECT_TRUE(Verifies(pair.publicKeyText, s, message + std::to_string(i)));
    }
    EXPECT_TRUE(sawShortNumber);
}

TEST(Signing, KeysMadeByOtherToolsAreAcceptedWhenTheyAreP256)
{
    for (const bool traditional : {true, false}) {
        const std::string pem = ForeignKeyPem("EC", "P-256", traditional);
        EXPECT_EQ(PublicKeyTextOf(pem, "k.pem"), PublicKeyTextByLibcrypto(pem));
    }
}

TEST(Signing, RefusesWhatIsNotAnUnencryptedP256PrivateKey)
{
    const std::string p256 = ForeignKeyPem("EC", "P-256", false);
    struct Case {
        const char* what;
        std::string pem, message;
    } cases[] = {
        {"empty", "", "k.pem is not an unencrypted private key in PEM form"},
        {"text", "not a key\n", "is not an unencrypted private key"},
        {"public key only", PublicPem(p256), "is not an unencrypted private key"},
        {"cut short", p256.substr(0, p256.size() / 2), "is not an unencrypted private key"},
        {"encrypted", ForeignKeyPem("EC", "P-256", false, true), "is not an unencrypted private key"},
        {"P-384", ForeignKeyPem("EC", "P-384", false), "holds no ECDSA key on the P-256 curve"},
        {"RSA", ForeignKeyPem("RSA", "1024", false), "holds no ECDSA key on the P-256 curve"},
    };
    for (const Case& c : cases) {
        for (const bool signing : {false, true}) {
            try {
                signing ? SignatureTextOf(c.pem, "k.pem", "m") : PublicKeyTextOf(c.pem, "k.pem");
                ADD_FAILURE() << "accepted: " << c.what;
            } catch (const BuildError& e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            }
        }
    }
}

TEST(Signing, PublicKeyTextIsCheckedAndWrittenUpperCase)
{
    const std::string lower = std::string(64, 'a') + std::string(64, '9');
    EXPECT_EQ(CheckedPublicKeyText(lower), std::string(64, 'A') + std::string(64, '9'));
    for (const std::string& bad : {std::string(), std::string(127, 'A'), std::string(129, 'A'), std::string(127, 'A') + "G",
                                  std::string(126, 'A') + " A"})
        EXPECT_THROW(CheckedPublicKeyText(bad), BuildError) << bad;
}

class KeyFileTest : public SetupTestFolder {};

TEST_F(KeyFileTest, KeyFileIsPrivateHoldsThePrintedKeyAndIsNeverReplaced)
{
    const mode_t saved = umask(0);  // the file's mode must not depend on the caller's mask
    const fs::path path = dir_ / "keys" / "prod.pem";
    const std::string publicKey = WriteNewKeyFile(path);
    umask(saved);
    struct stat st {};
    ASSERT_EQ(stat(path.string().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string pem = ReadFileBytes(path);
    EXPECT_EQ(PublicKeyTextByLibcrypto(pem), publicKey);
    EXPECT_THROW(WriteNewKeyFile(path), BuildError);
    EXPECT_EQ(ReadFileBytes(path), pem);
    EXPECT_FALSE(fs::exists(path.string() + ".packbuild-tmp"));
}

const char SignedSetup[] = R"(
[setup]
stub = stub.exe
output = server/Prod-2.exe
[agent]
info-file = prod.info
token = prod-token
signing-key = keys/next.pem
[files]
compress-folder = payload
)";

const char SignedRelease[] = R"(
[release]
output = server/prod.info
location = http://updates.example/prod
update-file = server/Prod-2.exe
version = 2
stamp = 2
signing-key = keys/current.pem
[inform]
inform-file = server/news.inform
)";

// A key rotation: the release is signed with the key the installed agents carry, the new setup
// carries the next key in its agent record.
TEST_F(KeyFileTest, SignedReleaseOfASetupThatCarriesTheNextKey)
{
    const std::string current = WriteNewKeyFile(dir_ / "keys" / "current.pem");
    const std::string next = WriteNewKeyFile(dir_ / "keys" / "next.pem");
    AddPayload("Engine.exe", Pattern(2000, 3));
    BuildSetup(ParseDescription(SignedSetup, dir_, "v2.desc"));
    const std::string update = ReadFileBytes(dir_ / "server" / "Prod-2.exe");
    EXPECT_EQ(TGFileInfo(MemorySource(update)).AgentPublicKey(), next);
    EXPECT_NE(InspectPackage((dir_ / "server" / "Prod-2.exe").string()).text.find("agent-public-key: " + next), std::string::npos);

    const std::string inform = "prod-token\r\nVersion 2 is out.";
    Write(dir_ / "server" / "news.inform", inform);
    PublishRelease(ParseRelease(SignedRelease, dir_, "v2.release"));
    const InfoKeys info = ReadInfo(ReadFileBytes(dir_ / "server" / "prod.info"));
    EXPECT_TRUE(Verifies(current, info.at("NewSetup/SignatureOfUpdateFile"), update + "|2|"));
    EXPECT_TRUE(Verifies(current, info.at("AutoInform/SignatureOfInformFile"), inform + "|2|"));
    EXPECT_FALSE(Verifies(current, info.at("NewSetup/SignatureOfUpdateFile"), update));
    EXPECT_FALSE(Verifies(next, info.at("NewSetup/SignatureOfUpdateFile"), update + "|2|"));
}

TEST_F(KeyFileTest, AgentKeyInTheSetupDescription)
{
    AddPayload("Engine.exe", "E");
    Write(dir_ / "keys.txt", "not a key");
    const std::string keyText = std::string(64, 'c') + std::string(64, '1');
    const std::string head = "[setup]\nstub = stub.exe\noutput = out/S.exe\n[agent]\n";
    const std::string files = "[files]\ncompress-folder = payload\n";
    BuildSetup(ParseDescription(head + "public-key = " + keyText + "\n" + files, dir_, "d"));
    EXPECT_EQ(TGFileInfo((dir_ / "out" / "S.exe").string()).AgentPublicKey(), std::string(64, 'C') + std::string(64, '1'));

    struct Case {
        std::string line, message;
    } cases[] = {
        {"public-key = 12AB\n", "d:5: a public key is 128 hexadecimal digits"},
        {"signing-key = missing.pem\n", "d:5: cannot read"},
        {"signing-key = keys.txt\n", "d:5: " + (dir_ / "keys.txt").string() + " is not an unencrypted private key"},
    };
    for (const Case& c : cases) {
        try {
            ParseDescription(head + c.line + files, dir_, "d");
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(KeyFileTest, ReleaseWithABadKeyOrOfASetupWithoutKeyWritesNothing)
{
    AddPayload("Engine.exe", "E");
    BuildSetup(ParseDescription("[setup]\nstub = stub.exe\noutput = server/Prod-2.exe\n[files]\ncompress-folder = payload\n", dir_, "d"));
    Write(dir_ / "server" / "news.inform", "t\r\nx");
    fs::create_directories(dir_ / "keys");
    Write(dir_ / "keys" / "current.pem", ForeignKeyPem("EC", "P-384", false));
    EXPECT_THROW(PublishRelease(ParseRelease(SignedRelease, dir_, "v2.release")), BuildError);
    fs::remove(dir_ / "keys" / "current.pem");
    EXPECT_THROW(PublishRelease(ParseRelease(SignedRelease, dir_, "v2.release")), BuildError);
    // A good key, but the setup carries none: after the update nothing would be checked.
    WriteNewKeyFile(dir_ / "keys" / "current.pem");
    try {
        PublishRelease(ParseRelease(SignedRelease, dir_, "v2.release"));
        ADD_FAILURE() << "a signed release of a setup without a key was published";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("carries no agent key"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir_ / "server" / "prod.info"));
}

} // namespace
