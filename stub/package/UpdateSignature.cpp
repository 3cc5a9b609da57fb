#include "UpdateSignature.h"

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<TSignatureBytes> BytesOfKeyText(std::string_view text)
{
    if (text.size() != KeyTextLength)
        return std::nullopt;
    TSignatureBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::string SignedMessage(std::string_view fileBytes, std::int32_t versionNew)
{
    std::string message(fileBytes);
    message += "|" + std::to_string(versionNew) + "|";
    return message;
}

TSignatureCheck CheckUpdateSignature(std::string_view keyText, std::string_view signatureText, std::string_view fileBytes,
                                     std::int32_t versionNew, const TSignatureVerifier& verifier)
{
    const std::optional<TSignatureBytes> key = BytesOfKeyText(keyText);
    if (!key)
        return TSignatureCheck::MalformedKey;
    if (signatureText.empty())
        return TSignatureCheck::NoSignature;
    const std::optional<TSignatureBytes> signature = BytesOfKeyText(signatureText);
    if (!signature)
        return TSignatureCheck::MalformedSignature;
    const std::optional<bool> verified = verifier(*key, *signature, SignedMessage(fileBytes, versionNew));
    if (!verified)
        return TSignatureCheck::NoVerifier;
    return *verified ? TSignatureCheck::Verified : TSignatureCheck::DoesNotVerify;
}

const char* SignatureCheckText(TSignatureCheck check)
{
    switch (check) {
    case TSignatureCheck::Verified:
        return "signature verified";
    case TSignatureCheck::NoSignature:
        return "no signature";
    case TSignatureCheck::MalformedSignature:
        return "malformed signature";
    case TSignatureCheck::MalformedKey:
        return "malformed agent key";
    case TSignatureCheck::DoesNotVerify:
        return "signature does not verify";
    default:
        return "no verifier on this system";
    }
}
